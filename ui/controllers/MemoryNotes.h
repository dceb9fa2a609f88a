#pragma once

#include "MemoryFilterModel.h"
#include "ScreenStore.h"

#include "prompts/MemoryItem.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korva {

class MemoryStore;

// The memory screen's own store as QML works with it: the visible notes
// under the filter, the counts, the prompt block and the notes as values
// for the editor.
class MemoryNotes : public korva::ScreenStore
{
    Q_OBJECT
    QML_ELEMENT

    // The notes oldest first, filtered by `filter`.
    Q_PROPERTY(QAbstractItemModel *visibleItems READ visibleItems CONSTANT)
    // "all" or "active".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    // Maps of "filter" (raw value) and "label", in order.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    // Maps of "kind" (raw value) and "label", in order.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleCountChanged)
    // How many notes make a line of the prompt block.
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(QString promptBlock READ promptBlock NOTIFY changed)

public:
    explicit MemoryNotes(QObject *parent = nullptr);

    MemoryStore *store() const;

    QAbstractItemModel *visibleItems() { return &m_visible; }
    QString filter() const;
    void setFilter(const QString &filter);
    QVariantList filters() const;
    QVariantList kinds() const;
    int visibleCount() const { return m_visible.rowCount(); }
    int activeCount() const;
    QString promptBlock() const;

    // A new manual note: empty texts, enabled, kind "other", both times now;
    // not stored.
    Q_INVOKABLE korva::MemoryItem newNote() const;
    // The stored note; a note without id for an unknown one.
    Q_INVOKABLE korva::MemoryItem note(const QString &id) const;
    // Adds the note, or replaces the stored one with its id; a blank note is
    // not stored.
    Q_INVOKABLE void save(const korva::MemoryItem &note);
    Q_INVOKABLE void setEnabled(const QString &id, bool enabled);

signals:
    void filterChanged();
    void visibleCountChanged();

protected:
    std::unique_ptr<ListStore> makeStore(const std::optional<QString> &folder) const override;
    void opened() override;

private:
    MemoryFilterModel m_visible;
};

} // namespace korva
