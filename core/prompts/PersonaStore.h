#pragma once

#include "lists/RecordStore.h"
#include "prompts/PersonaCard.h"
#include "prompts/PersonaSection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace korva {

// The persona cards in "persona.json", the selected card and the sections
// that go into the prompt. Every change is handed to the store's saver (see
// RecordStore). A store never reloads: other stores over the same folder see its
// changes only through the file, and its save replaces the whole file. Its
// list model has the role "selected" besides the cards' own.
class PersonaStore : public RecordStore<PersonaCard>
{
    Q_OBJECT
    // The selected card's id as text, "" without a selection.
    Q_PROPERTY(QString selectedIdText READ selectedIdText NOTIFY selectedIDChanged)
    // The raw values of the enabled sections.
    Q_PROPERTY(QStringList enabledSectionNames READ enabledSectionNames NOTIFY enabledSectionsChanged)

public:
    // folder: where "persona.json" lives; nothing means the app folder.
    explicit PersonaStore(const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);

    const QList<PersonaCard> &cards() const { return records(); }
    const std::optional<QUuid> &selectedID() const { return m_selectedID; }
    const QList<PersonaSection> &enabledSections() const { return m_enabledSections; }

    std::optional<PersonaCard> card(const std::optional<QUuid> &id) const;
    std::optional<PersonaCard> selectedCard() const;

    // Appends the card (blank ones too), selects it when nothing is selected.
    QUuid add(const PersonaCard &card);
    // update() replaces the card in place or appends it, and remove() moves a
    // removed selection to the first remaining card; both select a stored
    // card when nothing is selected.

    // Selects the card, or clears the selection for no id or an unknown one.
    void select(const std::optional<QUuid> &id);

    bool isEnabled(PersonaSection section) const;
    // Switches a section off, or on again at its place in rendering order.
    void toggle(PersonaSection section);

    // The selected card rendered with the enabled sections, or "".
    QString prompt(const QString &charName, const QString &userName) const;
    // The base, a blank line and the persona block; the base alone without one.
    QString systemPrompt(const QString &basedOn, const QString &charName, const QString &userName) const;

    QString selectedIdText() const;
    QStringList enabledSectionNames() const;

signals:
    void selectedIDChanged();
    void enabledSectionsChanged();

protected:
    std::function<QByteArray()> snapshot() const override;
    void afterStoring(const QUuid &id) override;
    void afterRemoving(const QUuid &id) override;

private:
    void setSelectedID(const std::optional<QUuid> &id);

    std::optional<QUuid> m_selectedID;
    QList<PersonaSection> m_enabledSections;
    int m_selectedRole;
};

} // namespace korva
