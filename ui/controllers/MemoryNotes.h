#pragma once

#include "AppModel.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korva {

class MemoryFilterModel;
class MemoryStore;

// The memory screen's own store, opened on the app model's folder when the
// model is given, as QML works with it: the visible notes under the filter,
// the counts, the prompt block and maps for the editor.
class MemoryNotes : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The notes oldest first, filtered by `filter`.
    Q_PROPERTY(QAbstractItemModel *visibleItems READ visibleItems NOTIFY modelChanged)
    // "all" or "active".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    // Maps of "filter" (raw value) and "label", in order.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    // Maps of "kind" (raw value) and "label", in order.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleCountChanged)
    // How many notes make a line of the prompt block.
    Q_PROPERTY(int activeCount READ activeCount NOTIFY itemsChanged)
    Q_PROPERTY(QString promptBlock READ promptBlock NOTIFY itemsChanged)

public:
    explicit MemoryNotes(QObject *parent = nullptr);
    ~MemoryNotes() override;

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    MemoryStore *store() const { return m_store.get(); }

    QAbstractItemModel *visibleItems() const;
    QString filter() const;
    void setFilter(const QString &filter);
    QVariantList filters() const;
    QVariantList kinds() const;
    int count() const;
    int visibleCount() const;
    int activeCount() const;
    QString promptBlock() const;

    // A new manual note: empty texts, enabled, kind "other", both times now;
    // not stored.
    Q_INVOKABLE QVariantMap newNote() const;
    Q_INVOKABLE bool contains(const QString &id) const;
    // The stored note as an editor map; empty for an unknown id.
    Q_INVOKABLE QVariantMap note(const QString &id) const;
    // Title and content both empty once trimmed.
    Q_INVOKABLE bool isBlank(const QVariantMap &note) const;
    // Adds the note, or replaces the stored one with its id.
    Q_INVOKABLE void save(const QVariantMap &note);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void setEnabled(const QString &id, bool enabled);

signals:
    void modelChanged();
    void filterChanged();
    void itemsChanged();
    void visibleCountChanged();

private:
    void open(const QString &folder);

    QPointer<AppModel> m_model;
    std::unique_ptr<MemoryStore> m_store;
    std::unique_ptr<MemoryFilterModel> m_visible;
};

} // namespace korva
