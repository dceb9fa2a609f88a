#include "usage/UsageStore.h"

#include "usage/TokenEstimator.h"
#include "usage/UsageJson.h"
#include "usage/UsageRecordListModel.h"
#include "usage/UsageWindow.h"

#include <algorithm>

namespace korva {

namespace {

bool earlier(const UsageRecord &a, const UsageRecord &b)
{
    return a.createdAt < b.createdAt;
}

} // namespace

UsageStore &UsageStore::shared()
{
    static UsageStore store;
    return store;
}

UsageStore::UsageStore(const std::optional<QString> &folder, QObject *parent)
    : ListStore(parent)
    , m_file(folder, QStringLiteral("usage.json"), QStringLiteral("korva.usage"))
{
    load();
}

QAbstractListModel *UsageStore::model()
{
    if (!m_model)
        m_model = new UsageRecordListModel(this, this);
    return m_model;
}

void UsageStore::reload()
{
    const qsizetype before = m_records.size();
    load();
    emit rowsReset();
    if (m_records.size() != before)
        emit countChanged();
    emit recordsChanged();
}

UsageRecord UsageStore::record(const std::optional<QUuid> &sessionId, const QString &model,
                               const QString &providerName, const QList<Message> &history,
                               const QString &reply, const QDateTime &at)
{
    const UsageRecord made(QUuid::createUuid(), sessionId, model, providerName,
                           TokenEstimator::estimate(history), TokenEstimator::estimate(reply), at);
    append(made);
    return made;
}

void UsageStore::append(const UsageRecord &record)
{
    // The list is always in time order, so the place is found rather than
    // the whole list sorted again.
    const auto at = std::upper_bound(m_records.cbegin(), m_records.cend(), record, earlier);
    const qsizetype row = at - m_records.cbegin();
    m_records.insert(row, record);
    emit rowInserted(int(row));
    emit countChanged();
    save();
    emit recordsChanged();
}

void UsageStore::clear()
{
    const bool hadRecords = !m_records.isEmpty();
    m_records.clear();
    emit rowsReset();
    if (hadRecords)
        emit countChanged();
    save();
    emit recordsChanged();
}

UsageSummary UsageStore::summary(int days, const QDateTime &now) const
{
    return summarizeUsage(m_records, days, now);
}

void UsageStore::load()
{
    m_records = m_file.load(usageRecordsFromJson).value_or(QList<UsageRecord>());
    std::stable_sort(m_records.begin(), m_records.end(), earlier);
}

void UsageStore::save()
{
    m_file.save([records = m_records] { return usageRecordsToJson(records); });
}

} // namespace korva
