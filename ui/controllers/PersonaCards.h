#pragma once

#include "AppModel.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korva {

class PersonaStore;

// A screen's own persona store, opened on the app model's folder when the
// model is given, as QML works with it: cards as a list model and as maps
// for the editor, the selection, the section switches and the preview of
// the system prompt they make.
class PersonaCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QAbstractListModel *cards READ cards NOTIFY modelChanged)
    Q_PROPERTY(int count READ count NOTIFY cardsChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    // The selected card as an editor map; empty without a selection.
    Q_PROPERTY(QVariantMap selectedCard READ selectedCard NOTIFY selectionChanged)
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
    ~PersonaCards() override;

    AppModel *model() const { return m_model; }
    // Opens the store on the model's folder.
    void setModel(AppModel *model);
    // For the store of a folder without an app model.
    void open(const QString &folder);
    PersonaStore *store() const { return m_store.get(); }

    QAbstractListModel *cards() const;
    int count() const;
    bool hasSelection() const;
    QString selectedId() const;
    QVariantMap selectedCard() const;
    QString selectedDisplayName() const;
    int selectedFilledSectionCount() const;
    QVariantList sections() const;
    QStringList enabledSections() const;
    int sectionCount() const;
    QString promptPreview() const;

    // A card with empty texts, a fresh id and both times now; not stored.
    Q_INVOKABLE QVariantMap newCard() const;
    Q_INVOKABLE bool contains(const QString &id) const;
    // The stored card as an editor map; empty for an unknown id.
    Q_INVOKABLE QVariantMap card(const QString &id) const;
    // Replaces the card with its id or appends it (selected when nothing is).
    Q_INVOKABLE void save(const QVariantMap &card);
    Q_INVOKABLE void remove(const QString &id);
    // Selects the card; "" or an unknown id clears the selection.
    Q_INVOKABLE void select(const QString &id);
    Q_INVOKABLE bool isEnabled(const QString &section) const;
    Q_INVOKABLE void toggle(const QString &section);

    static QString noPromptText() { return QStringLiteral("还没选中卡，或勾选的小节全为空。"); }

signals:
    void modelChanged();
    void cardsChanged();
    void selectionChanged();
    void enabledSectionsChanged();
    void promptChanged();

private:
    QPointer<AppModel> m_model;
    std::unique_ptr<PersonaStore> m_store;
};

} // namespace korva
