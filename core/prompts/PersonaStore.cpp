#include "prompts/PersonaStore.h"

#include "platform/UuidText.h"
#include "prompts/PersonaJson.h"
#include "prompts/PromptBlocks.h"

#include <algorithm>

namespace korva {

PersonaStore::PersonaStore(const std::optional<QString> &folder, QObject *parent)
    : RecordStore(folder, QStringLiteral("persona.json"), QStringLiteral("korva.persona"), nullptr, parent)
    , m_enabledSections(defaultPersonaSections())
{
    m_selectedRole
        = rows().addRole("selected", [this](const PersonaCard &card) { return m_selectedID == card.id; });
    const std::optional<PersonaFile> stored = loadFile(personaFileFromJson);
    if (!stored)
        return;
    startWith(stored->cards);
    if (stored->selectedID && contains(*stored->selectedID))
        m_selectedID = stored->selectedID;
    if (!stored->sections.isEmpty())
        m_enabledSections = stored->sections;
}

std::optional<PersonaCard> PersonaStore::card(const std::optional<QUuid> &id) const
{
    return id ? find(*id) : std::nullopt;
}

std::optional<PersonaCard> PersonaStore::selectedCard() const
{
    return card(m_selectedID);
}

QUuid PersonaStore::add(const PersonaCard &card)
{
    return *RecordStore::add(card);
}

void PersonaStore::select(const std::optional<QUuid> &id)
{
    setSelectedID(id && contains(*id) ? id : std::nullopt);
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
                         [](PersonaSection a, PersonaSection b) { return renderIndex(a) < renderIndex(b); });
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

std::function<QByteArray()> PersonaStore::snapshot() const
{
    return [file = PersonaFile{cards(), m_selectedID, m_enabledSections}] { return personaFileToJson(file); };
}

void PersonaStore::afterStoring(const QUuid &id)
{
    if (!m_selectedID)
        setSelectedID(id);
}

void PersonaStore::afterRemoving(const QUuid &id)
{
    if (m_selectedID != id)
        return;
    setSelectedID(cards().isEmpty() ? std::nullopt : std::optional<QUuid>(cards().first().id));
}

void PersonaStore::setSelectedID(const std::optional<QUuid> &id)
{
    if (m_selectedID == id)
        return;
    const std::optional<QUuid> previous = m_selectedID;
    m_selectedID = id;
    if (previous)
        rows().announce(*previous, m_selectedRole);
    if (id)
        rows().announce(*id, m_selectedRole);
    emit selectedIDChanged();
}

} // namespace korva
