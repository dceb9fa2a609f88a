#include "MemoryNotes.h"

#include "AppModel.h"
#include "MemoryFilterModel.h"
#include "PromptRecordMaps.h"

#include "platform/UuidText.h"
#include "prompts/MemoryStore.h"

#include <QDateTime>
#include <QUuid>

namespace korva {

namespace {

const QString allFilter = QStringLiteral("all");
const QString activeFilter = QStringLiteral("active");

} // namespace

MemoryNotes::MemoryNotes(QObject *parent) : QObject(parent) {}

MemoryNotes::~MemoryNotes() = default;

void MemoryNotes::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    open(model ? model->folder() : QString());
}

void MemoryNotes::open(const QString &folder)
{
    const bool onlyEnabled = m_visible && m_visible->onlyEnabled();
    m_visible.reset();
    m_store = folder.isEmpty() ? std::make_unique<MemoryStore>()
                               : std::make_unique<MemoryStore>(folder);
    m_visible = std::make_unique<MemoryFilterModel>(m_store->model());
    m_visible->setOnlyEnabled(onlyEnabled);
    connect(m_store.get(), &MemoryStore::itemsChanged, this, &MemoryNotes::itemsChanged);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_visible.get(), signal, this, &MemoryNotes::visibleCountChanged);
    }
    connect(m_visible.get(), &QAbstractItemModel::modelReset, this,
            &MemoryNotes::visibleCountChanged);
    connect(m_visible.get(), &QAbstractItemModel::layoutChanged, this,
            &MemoryNotes::visibleCountChanged);
    emit modelChanged();
    emit itemsChanged();
    emit visibleCountChanged();
}

QAbstractItemModel *MemoryNotes::visibleItems() const
{
    return m_visible.get();
}

QString MemoryNotes::filter() const
{
    return m_visible && m_visible->onlyEnabled() ? activeFilter : allFilter;
}

void MemoryNotes::setFilter(const QString &filter)
{
    if (!m_visible || filter == this->filter() || (filter != allFilter && filter != activeFilter))
        return;
    m_visible->setOnlyEnabled(filter == activeFilter);
    emit filterChanged();
    emit visibleCountChanged();
}

QVariantList MemoryNotes::filters() const
{
    return {
        QVariantMap{{QStringLiteral("filter"), allFilter}, {QStringLiteral("label"), QStringLiteral("全部")}},
        QVariantMap{{QStringLiteral("filter"), activeFilter}, {QStringLiteral("label"), QStringLiteral("已启用")}},
    };
}

QVariantList MemoryNotes::kinds() const
{
    QVariantList list;
    for (MemoryKind kind : allCases<MemoryKind>()) {
        list << QVariantMap{{QStringLiteral("kind"), rawValue(kind)},
                            {QStringLiteral("label"), label(kind)}};
    }
    return list;
}

int MemoryNotes::count() const
{
    return m_store ? m_store->count() : 0;
}

int MemoryNotes::visibleCount() const
{
    return m_visible ? m_visible->rowCount() : 0;
}

int MemoryNotes::activeCount() const
{
    return m_store ? int(m_store->activeLines().size()) : 0;
}

QString MemoryNotes::promptBlock() const
{
    return m_store ? m_store->promptBlock() : QString();
}

QVariantMap MemoryNotes::newNote() const
{
    MemoryItem item;
    item.id = QUuid::createUuid();
    item.enabled = true;
    item.kind = MemoryKind::other;
    item.source = QStringLiteral("manual");
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.updatedAt = item.createdAt;
    return memoryItemMap(item);
}

bool MemoryNotes::contains(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    return m_store && uuid && m_store->item(*uuid).has_value();
}

QVariantMap MemoryNotes::note(const QString &id) const
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    const std::optional<MemoryItem> item = m_store && uuid ? m_store->item(*uuid) : std::nullopt;
    return item ? memoryItemMap(*item) : QVariantMap();
}

bool MemoryNotes::isBlank(const QVariantMap &note) const
{
    return memoryItemFromMap(note).isBlank();
}

void MemoryNotes::save(const QVariantMap &note)
{
    if (!m_store)
        return;
    const MemoryItem item = memoryItemFromMap(note);
    if (m_store->item(item.id))
        m_store->update(item);
    else
        m_store->add(item);
}

void MemoryNotes::remove(const QString &id)
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    if (m_store && uuid)
        m_store->remove(*uuid);
}

void MemoryNotes::setEnabled(const QString &id, bool enabled)
{
    const std::optional<QUuid> uuid = platform::parseUuidText(id);
    if (m_store && uuid)
        m_store->setEnabled(enabled, *uuid);
}

} // namespace korva
