#include "usage/UsageStore.h"

#include "usage/TokenEstimator.h"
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
    : RecordStore(folder, QStringLiteral("usage.json"), QStringLiteral("korva.usage"), earlier, parent)
{
    startWith(readFile());
}

void UsageStore::reload()
{
    replaceAll(readFile());
    announce();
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
    insertInOrder({record});
    commit();
}

void UsageStore::clear()
{
    replaceAll({});
    commit();
}

UsageSummary UsageStore::summary(int days, const QDateTime &now) const
{
    return summarizeUsage(records(), days, now);
}

QList<UsageRecord> UsageStore::readFile() const
{
    QList<UsageRecord> loaded = loadRecords().value_or(QList<UsageRecord>());
    std::stable_sort(loaded.begin(), loaded.end(), earlier);
    return loaded;
}

} // namespace korva
