#pragma once

#include "ScreenStore.h"

#include "prompts/PersonaCard.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korva {

class PersonaStore;

// A screen's own persona store as QML works with it: cards as a list model
// and as values for the editor, the selection, the section switches and the
// preview of the system prompt they make.
class PersonaCards : public korva::ScreenStore
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel *cards READ cards NOTIFY modelChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    // The selected card; a card without id when none is selected.
    Q_PROPERTY(korva::PersonaCard selectedCard READ selectedCard NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedDisplayName READ selectedDisplayName NOTIFY selectionChanged)
    Q_PROPERTY(int selectedFilledSectionCount READ selectedFilledSectionCount NOTIFY selectionChanged)
    // Maps of "section" (raw value) and "label", in rendering order.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(QStringList enabledSections READ enabledSections NOTIFY enabledSectionsChanged)
    Q_PROPERTY(int sectionCount READ sectionCount CONSTANT)
    // The normal mode's system prompt with the persona block, or the
    // sentence saying there is none.
    Q_PROPERTY(QString promptPreview READ promptPreview NOTIFY promptChanged)

public:
    explicit PersonaCards(QObject *parent = nullptr);

    PersonaStore *store() const;

    QAbstractListModel *cards() const;
    bool hasSelection() const;
    QString selectedId() const;
    PersonaCard selectedCard() const;
    QString selectedDisplayName() const;
    int selectedFilledSectionCount() const;
    QVariantList sections() const;
    QStringList enabledSections() const;
    int sectionCount() const;
    QString promptPreview() const;

    // A card with empty texts, a fresh id and both times now; not stored.
    Q_INVOKABLE korva::PersonaCard newCard() const;
    // The stored card; a card without id for an unknown one.
    Q_INVOKABLE korva::PersonaCard card(const QString &id) const;
    // Replaces the card with its id or appends it (selected when nothing is).
    Q_INVOKABLE void save(const korva::PersonaCard &card);
    // Selects the card; "" or an unknown id clears the selection.
    Q_INVOKABLE void select(const QString &id);
    Q_INVOKABLE bool isEnabled(const QString &section) const;
    Q_INVOKABLE void toggle(const QString &section);

    static QString noPromptText() { return QStringLiteral("还没选中卡，或勾选的小节全为空。"); }

signals:
    void selectionChanged();
    void enabledSectionsChanged();
    void promptChanged();

protected:
    std::unique_ptr<ListStore> makeStore(const std::optional<QString> &folder) const override;
    void opened() override;
};

} // namespace korva
