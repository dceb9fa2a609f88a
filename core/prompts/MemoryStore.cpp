#include "prompts/MemoryStore.h"

#include "prompts/MemoryJson.h"
#include "prompts/MemoryListModel.h"
#include "prompts/MemoryPrompt.h"
#include "prompts/PromptBlocks.h"

namespace korva {

MemoryStore::MemoryStore(const std::optional<QString> &folder, QObject *parent)
    : ListStore(parent)
    , m_file(folder, QStringLiteral("memory.json"), QStringLiteral("korva.memory"))
{
    m_items = m_file.load(memoryItemsFromJson).value_or(QList<MemoryItem>());
}

QAbstractListModel *MemoryStore::model()
{
    if (!m_model)
        m_model = new MemoryListModel(this, this);
    return m_model;
}

std::optional<MemoryItem> MemoryStore::item(const QUuid &id) const
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return std::nullopt;
    return m_items.at(row);
}

std::optional<QUuid> MemoryStore::add(const MemoryItem &item)
{
    if (item.isBlank())
        return std::nullopt;
    MemoryItem stored = item;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    m_items.append(stored);
    emit rowInserted(int(m_items.size() - 1));
    emit countChanged();
    save();
    emit itemsChanged();
    return stored.id;
}

void MemoryStore::update(const MemoryItem &item)
{
    if (item.isBlank())
        return;
    MemoryItem stored = item;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    const qsizetype row = indexOf(item.id);
    if (row < 0) {
        m_items.append(stored);
        emit rowInserted(int(m_items.size() - 1));
        emit countChanged();
    } else {
        stored.createdAt = m_items.at(row).createdAt;
        m_items[row] = stored;
        emit rowChanged(int(row));
    }
    save();
    emit itemsChanged();
}

void MemoryStore::remove(const QUuid &id)
{
    const int removed = removeRowsWhere(m_items, [&](const MemoryItem &item) { return item.id == id; });
    save();
    if (removed > 0)
        emit itemsChanged();
}

void MemoryStore::setEnabled(bool enabled, const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row >= 0)
        setEnabledAt(row, enabled);
}

void MemoryStore::toggle(const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row >= 0)
        setEnabledAt(row, !m_items.at(row).enabled);
}

QStringList MemoryStore::activeLines() const
{
    return MemoryPrompt::activeLines(m_items);
}

QString MemoryStore::promptBlock() const
{
    return MemoryPrompt::block(activeLines());
}

QString MemoryStore::systemPrompt(const QString &basedOn) const
{
    return appendBlock(basedOn, promptBlock());
}

qsizetype MemoryStore::indexOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return -1;
}

void MemoryStore::setEnabledAt(qsizetype row, bool enabled)
{
    MemoryItem &item = m_items[row];
    item.enabled = enabled;
    item.updatedAt = QDateTime::currentDateTimeUtc();
    emit rowChanged(int(row));
    save();
    emit itemsChanged();
}

void MemoryStore::save()
{
    m_file.save([items = m_items] { return memoryItemsToJson(items); });
}

} // namespace korva
