#include "MemoryNotes.h"

#include "prompts/MemoryStore.h"

#include <QDateTime>
#include <QUuid>

namespace korva {

namespace {

const QString allFilter = QStringLiteral("all");
const QString activeFilter = QStringLiteral("active");

} // namespace

MemoryNotes::MemoryNotes(QObject *parent)
    : ScreenStore(parent)
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(&m_visible, signal, this, &MemoryNotes::visibleCountChanged);
    }
    connect(&m_visible, &QAbstractItemModel::modelReset, this, &MemoryNotes::visibleCountChanged);
    connect(&m_visible, &QAbstractItemModel::layoutChanged, this, &MemoryNotes::visibleCountChanged);
}

MemoryStore *MemoryNotes::store() const
{
    return static_cast<MemoryStore *>(listStore());
}

std::unique_ptr<ListStore> MemoryNotes::makeStore(const std::optional<QString> &folder) const
{
    return std::make_unique<MemoryStore>(folder);
}

void MemoryNotes::opened()
{
    m_visible.setSourceModel(store()->model());
}

QString MemoryNotes::filter() const
{
    return m_visible.onlyEnabled() ? activeFilter : allFilter;
}

void MemoryNotes::setFilter(const QString &filter)
{
    if (filter == this->filter() || (filter != allFilter && filter != activeFilter))
        return;
    m_visible.setOnlyEnabled(filter == activeFilter);
    emit filterChanged();
    emit visibleCountChanged();
}

QVariantList MemoryNotes::filters() const
{
    return {
        QVariantMap{{QStringLiteral("filter"), allFilter}, {QStringLiteral("label"), QStringLiteral("全部")}},
        QVariantMap{{QStringLiteral("filter"), activeFilter},
                    {QStringLiteral("label"), QStringLiteral("已启用")}},
    };
}

QVariantList MemoryNotes::kinds() const
{
    QVariantList list;
    for (MemoryKind kind : allCases<MemoryKind>()) {
        list << QVariantMap{{QStringLiteral("kind"), rawValue(kind)}, {QStringLiteral("label"), label(kind)}};
    }
    return list;
}

int MemoryNotes::activeCount() const
{
    return store() ? int(store()->activeLines().size()) : 0;
}

QString MemoryNotes::promptBlock() const
{
    return store() ? store()->promptBlock() : QString();
}

MemoryItem MemoryNotes::newNote() const
{
    MemoryItem item;
    item.id = QUuid::createUuid();
    item.enabled = true;
    item.kind = MemoryKind::other;
    item.source = QStringLiteral("manual");
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.updatedAt = item.createdAt;
    return item;
}

MemoryItem MemoryNotes::note(const QString &id) const
{
    return recordOf<MemoryItem>(id);
}

void MemoryNotes::save(const MemoryItem &note)
{
    saveRecord(note);
}

void MemoryNotes::setEnabled(const QString &id, bool enabled)
{
    setRecordEnabled<MemoryItem>(id, enabled);
}

} // namespace korva
