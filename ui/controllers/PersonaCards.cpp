#include "PersonaCards.h"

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

PersonaCards::PersonaCards(QObject *parent)
    : ScreenStore(parent)
{
    // The selected card's texts may change with the cards.
    connect(this, &ScreenStore::changed, this, &PersonaCards::selectionChanged);
    connect(this, &ScreenStore::changed, this, &PersonaCards::promptChanged);
}

PersonaStore *PersonaCards::store() const
{
    return static_cast<PersonaStore *>(listStore());
}

std::unique_ptr<ListStore> PersonaCards::makeStore(const std::optional<QString> &folder) const
{
    return std::make_unique<PersonaStore>(folder);
}

void PersonaCards::opened()
{
    PersonaStore *opened = store();
    connect(opened, &PersonaStore::selectedIDChanged, this, [this] {
        emit selectionChanged();
        emit promptChanged();
    });
    connect(opened, &PersonaStore::enabledSectionsChanged, this, [this] {
        emit enabledSectionsChanged();
        emit promptChanged();
    });
    emit enabledSectionsChanged();
}

QAbstractListModel *PersonaCards::cards() const
{
    return store() ? store()->model() : nullptr;
}

bool PersonaCards::hasSelection() const
{
    return store() && store()->selectedCard().has_value();
}

QString PersonaCards::selectedId() const
{
    return store() ? store()->selectedIdText() : QString();
}

PersonaCard PersonaCards::selectedCard() const
{
    return store() ? store()->selectedCard().value_or(PersonaCard()) : PersonaCard();
}

QString PersonaCards::selectedDisplayName() const
{
    return hasSelection() ? selectedCard().displayName() : QString();
}

int PersonaCards::selectedFilledSectionCount() const
{
    return selectedCard().filledSectionCount();
}

PersonaCard PersonaCards::card(const QString &id) const
{
    return store() ? store()->card(idOf(id)).value_or(PersonaCard()) : PersonaCard();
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
    return store() ? store()->enabledSectionNames() : QStringList();
}

int PersonaCards::sectionCount() const
{
    return kPersonaSectionCount;
}

QString PersonaCards::promptPreview() const
{
    if (!store() || store()->prompt(charPlaceholder, userPlaceholder).isEmpty())
        return noPromptText();
    return store()->systemPrompt(Prompts::system(WritingMode::normal), charPlaceholder, userPlaceholder);
}

PersonaCard PersonaCards::newCard() const
{
    PersonaCard card;
    card.id = QUuid::createUuid();
    card.createdAt = QDateTime::currentDateTimeUtc();
    card.updatedAt = card.createdAt;
    return card;
}

void PersonaCards::save(const PersonaCard &card)
{
    saveRecord(card);
}

void PersonaCards::select(const QString &id)
{
    if (store())
        store()->select(idOf(id));
}

bool PersonaCards::isEnabled(const QString &section) const
{
    const std::optional<PersonaSection> parsed = fromRawValue<PersonaSection>(section);
    return store() && parsed && store()->isEnabled(*parsed);
}

void PersonaCards::toggle(const QString &section)
{
    const std::optional<PersonaSection> parsed = fromRawValue<PersonaSection>(section);
    if (store() && parsed)
        store()->toggle(*parsed);
}

} // namespace korva
