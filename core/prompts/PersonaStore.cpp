#include "prompts/PersonaStore.h"

#include "platform/UuidText.h"
#include "prompts/PersonaJson.h"
#include "prompts/PersonaListModel.h"
#include "prompts/PromptBlocks.h"

#include <algorithm>

namespace korva {

PersonaStore::PersonaStore(const std::optional<QString> &folder, QObject *parent)
    : ListStore(parent)
    , m_file(folder, QStringLiteral("persona.json"), QStringLiteral("korva.persona"))
    , m_enabledSections(defaultPersonaSections())
{
    const std::optional<PersonaFile> stored = m_file.load(personaFileFromJson);
    if (!stored)
        return;
    m_cards = stored->cards;
    if (stored->selectedID && contains(*stored->selectedID))
        m_selectedID = stored->selectedID;
    if (!stored->sections.isEmpty())
        m_enabledSections = stored->sections;
}

QAbstractListModel *PersonaStore::model()
{
    if (!m_model)
        m_model = new PersonaListModel(this, this);
    return m_model;
}

bool PersonaStore::contains(const QUuid &id) const
{
    return indexOf(id) >= 0;
}

std::optional<PersonaCard> PersonaStore::card(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    const qsizetype row = indexOf(*id);
    if (row < 0)
        return std::nullopt;
    return m_cards.at(row);
}

std::optional<PersonaCard> PersonaStore::selectedCard() const
{
    return card(m_selectedID);
}

QUuid PersonaStore::add(const PersonaCard &card)
{
    PersonaCard stored = card;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    m_cards.append(stored);
    emit rowInserted(int(m_cards.size() - 1));
    emit countChanged();
    if (!m_selectedID)
        setSelectedID(stored.id);
    save();
    emit cardsChanged();
    return stored.id;
}

void PersonaStore::update(const PersonaCard &card)
{
    PersonaCard stored = card;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    const qsizetype row = indexOf(card.id);
    if (row < 0) {
        m_cards.append(stored);
        emit rowInserted(int(m_cards.size() - 1));
        emit countChanged();
    } else {
        stored.createdAt = m_cards.at(row).createdAt;
        m_cards[row] = stored;
        emit rowChanged(int(row));
    }
    if (!m_selectedID)
        setSelectedID(stored.id);
    save();
    emit cardsChanged();
}

void PersonaStore::remove(const QUuid &id)
{
    const int removed = removeRowsWhere(m_cards, [&](const PersonaCard &card) { return card.id == id; });
    if (m_selectedID == id) {
        if (m_cards.isEmpty())
            setSelectedID(std::nullopt);
        else
            setSelectedID(m_cards.first().id);
    }
    save();
    if (removed > 0)
        emit cardsChanged();
}

void PersonaStore::select(const std::optional<QUuid> &id)
{
    if (id && contains(*id))
        setSelectedID(id);
    else
        setSelectedID(std::nullopt);
    save();
}

bool PersonaStore::isEnabled(PersonaSection section) const
{
    return m_enabledSections.contains(section);
}

void PersonaStore::toggle(PersonaSection section)
{
    if (m_enabledSections.contains(section)) {
        m_enabledSections.removeAll(section);
    } else {
        m_enabledSections.append(section);
        std::stable_sort(m_enabledSections.begin(), m_enabledSections.end(),
                         [](PersonaSection a, PersonaSection b) {
                             return renderIndex(a) < renderIndex(b);
                         });
    }
    save();
    emit enabledSectionsChanged();
}

QString PersonaStore::prompt(const QString &charName, const QString &userName) const
{
    const std::optional<PersonaCard> selected = selectedCard();
    if (!selected)
        return {};
    return selected->render(m_enabledSections, charName, userName);
}

QString PersonaStore::systemPrompt(const QString &basedOn, const QString &charName,
                                   const QString &userName) const
{
    return appendBlock(basedOn, prompt(charName, userName));
}

QString PersonaStore::selectedIdText() const
{
    return m_selectedID ? platform::uuidText(*m_selectedID) : QString();
}

QStringList PersonaStore::enabledSectionNames() const
{
    QStringList names;
    for (PersonaSection section : m_enabledSections)
        names.append(rawValue(section));
    return names;
}

qsizetype PersonaStore::indexOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).id == id)
            return row;
    }
    return -1;
}

void PersonaStore::setSelectedID(const std::optional<QUuid> &id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    emit selectedIDChanged();
}

void PersonaStore::save()
{
    m_file.save([file = PersonaFile{m_cards, m_selectedID, m_enabledSections}] {
        return personaFileToJson(file);
    });
}

} // namespace korva
