#include "PersonaCards.h"

#include "AppModel.h"
#include "PromptRecordMaps.h"

#include "platform/UuidText.h"
#include "prompts/PersonaStore.h"
#include "prompts/Prompts.h"

#include <QDateTime>
#include <QUuid>

namespace korva {

namespace {

// The names as the chat's prompt carries them, so the preview shows them
// unreplaced.
const QString charPlaceholder = QStringLiteral("{{char}}");
const QString userPlaceholder = QStringLiteral("{{user}}");

} // namespace

PersonaCards::PersonaCards(QObject *parent) : QObject(parent) {}

PersonaCards::~PersonaCards() = default;

void PersonaCards::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    open(model ? model->folder() : QString());
}

void PersonaCards::open(const QString &folder)
{
    m_store = folder.isEmpty() ? std::make_unique<PersonaStore>()
                               : std::make_unique<PersonaStore>(folder);
    PersonaStore *store = m_store.get();
    connect(store, &PersonaStore::cardsChanged, this, [this] {
        emit cardsChanged();
        // The selected card's texts may have changed with it.
        emit selectionChanged();
        emit promptChanged();
    });
    connect(store, &PersonaStore::selectedIDChanged, this, [this] {
        emit selectionChanged();
        emit promptChanged();
    });
    connect(store, &PersonaStore::enabledSectionsChanged, this, [this] {
        emit enabledSectionsChanged();
        emit promptChanged();
    });
    emit modelChanged();
    emit cardsChanged();
    emit selectionChanged();
    emit enabledSectionsChanged();
    emit promptChanged();
}

QAbstractListModel *PersonaCards::cards() const
{
    return m_store ? m_store->model() : nullptr;
}

int PersonaCards::count() const
{
    return m_store ? m_store->count() : 0;
}

bool PersonaCards::hasSelection() const
{
    return m_store && m_store->selectedCard().has_value();
}

QString PersonaCards::selectedId() const
{
    const std::optional<PersonaCard> card = m_store ? m_store->selectedCard() : std::nullopt;
    return card ? platform::uuidText(card->id) : QString();
}

QVariantMap PersonaCards::selectedCard() const
{
    const std::optional<PersonaCard> card = m_store ? m_store->selectedCard() : std::nullopt;
    return card ? personaCardMap(*card) : QVariantMap();
}

QString PersonaCards::selectedDisplayName() const
{
    const std::optional<PersonaCard> card = m_store ? m_store->selectedCard() : std::nullopt;
    return card ? card->displayName() : QString();
}

int PersonaCards::selectedFilledSectionCount() const
{
    const std::optional<PersonaCard> card = m_store ? m_store->selectedCard() : std::nullopt;
    return card ? card->filledSectionCount() : 0;
}

QVariantMap PersonaCards::card(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    const std::optional<PersonaCard> card = m_store && uuid ? m_store->card(*uuid) : std::nullopt;
    return card ? personaCardMap(*card) : QVariantMap();
}

QVariantList PersonaCards::sections() const
{
    QVariantList list;
    for (PersonaSection section : allCases<PersonaSection>()) {
        list << QVariantMap{{QStringLiteral("section"), rawValue(section)},
                            {QStringLiteral("label"), label(section)}};
    }
    return list;
}

QStringList PersonaCards::enabledSections() const
{
    return m_store ? m_store->enabledSectionNames() : QStringList();
}

int PersonaCards::sectionCount() const
{
    return kPersonaSectionCount;
}

QString PersonaCards::promptPreview() const
{
    if (!m_store || m_store->prompt(charPlaceholder, userPlaceholder).isEmpty())
        return noPromptText();
    return m_store->systemPrompt(Prompts::system(WritingMode::normal), charPlaceholder,
                                 userPlaceholder);
}

QVariantMap PersonaCards::newCard() const
{
    PersonaCard card;
    card.id = QUuid::createUuid();
    card.createdAt = QDateTime::currentDateTimeUtc();
    card.updatedAt = card.createdAt;
    return personaCardMap(card);
}

bool PersonaCards::contains(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    return m_store && uuid && m_store->contains(*uuid);
}

void PersonaCards::save(const QVariantMap &card)
{
    if (m_store)
        m_store->update(personaCardFromMap(card));
}

void PersonaCards::remove(const QString &id)
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    if (m_store && uuid)
        m_store->remove(*uuid);
}

void PersonaCards::select(const QString &id)
{
    if (m_store)
        m_store->select(platform::parseUuidText(id));
}

bool PersonaCards::isEnabled(const QString &section) const
{
    const std::optional<PersonaSection> parsed = fromRawValue<PersonaSection>(section);
    return m_store && parsed && m_store->isEnabled(*parsed);
}

void PersonaCards::toggle(const QString &section)
{
    const std::optional<PersonaSection> parsed = fromRawValue<PersonaSection>(section);
    if (m_store && parsed)
        m_store->toggle(*parsed);
}

} // namespace korva
