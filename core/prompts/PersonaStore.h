#pragma once

#include "prompts/ListStore.h"
#include "prompts/PersonaCard.h"
#include "prompts/PersonaSection.h"
#include "prompts/StoreJsonFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class QAbstractListModel;

namespace korva {

// The persona cards in "persona.json", the selected card and the sections
// that go into the prompt. Every change is saved before the operation
// returns. A store never reloads: other stores over the same folder see its
// changes only through the file, and its save replaces the whole file.
class PersonaStore : public ListStore
{
    Q_OBJECT
    Q_PROPERTY(QList<korva::PersonaCard> cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    // The selected card's id as text, "" without a selection.
    Q_PROPERTY(QString selectedIdText READ selectedIdText NOTIFY selectedIDChanged)
    // The raw values of the enabled sections.
    Q_PROPERTY(QStringList enabledSectionNames READ enabledSectionNames NOTIFY enabledSectionsChanged)

public:
    // folder: where "persona.json" lives; nothing means the app folder.
    explicit PersonaStore(const std::optional<QString> &folder = std::nullopt,
                          QObject *parent = nullptr);

    const QList<PersonaCard> &cards() const { return m_cards; }
    int count() const override { return int(m_cards.size()); }
    const std::optional<QUuid> &selectedID() const { return m_selectedID; }
    const QList<PersonaSection> &enabledSections() const { return m_enabledSections; }
    const QString &folder() const { return m_file.folder(); }

    // A list model that follows the cards row by row, owned by the store.
    QAbstractListModel *model();

    bool contains(const QUuid &id) const;
    std::optional<PersonaCard> card(const std::optional<QUuid> &id) const;
    std::optional<PersonaCard> selectedCard() const;

    // Appends the card (blank ones too), selects it when nothing is selected.
    QUuid add(const PersonaCard &card);
    // Replaces the card with the same id in place, keeping its createdAt, or
    // appends it; selects it when nothing is selected.
    void update(const PersonaCard &card);
    // Removes every card with this id; a removed selection moves to the first
    // remaining card. Saves even when no card had the id.
    void remove(const QUuid &id);
    // Selects the card, or clears the selection for no id or an unknown one.
    void select(const std::optional<QUuid> &id);

    bool isEnabled(PersonaSection section) const;
    // Switches a section off, or on again at its place in rendering order.
    void toggle(PersonaSection section);

    // The selected card rendered with the enabled sections, or "".
    QString prompt(const QString &charName, const QString &userName) const;
    // The base, a blank line and the persona block; the base alone without one.
    QString systemPrompt(const QString &basedOn, const QString &charName,
                         const QString &userName) const;

    QString selectedIdText() const;
    QStringList enabledSectionNames() const;

signals:
    void cardsChanged();
    void selectedIDChanged();
    void enabledSectionsChanged();

private:
    qsizetype indexOf(const QUuid &id) const;
    void setSelectedID(const std::optional<QUuid> &id);
    void save();

    StoreJsonFile m_file;
    QList<PersonaCard> m_cards;
    std::optional<QUuid> m_selectedID;
    QList<PersonaSection> m_enabledSections;
    QAbstractListModel *m_model = nullptr;
};

} // namespace korva
