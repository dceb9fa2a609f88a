#pragma once

#include "lists/RecordStore.h"
#include "records/Message.h"
#include "usage/UsageRecord.h"
#include "usage/UsageSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace korva {

// The usage records in "usage.json", oldest first, and their per-day
// summary. Every change is handed to the store's saver (see RecordStore).
class UsageStore : public RecordStore<UsageRecord>
{
    Q_OBJECT

public:
    // The one store the application records into, on the app folder,
    // created on first use.
    static UsageStore &shared();

    // folder: where "usage.json" lives; nothing means the app folder.
    explicit UsageStore(const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);

    // Reads the file again; a missing or damaged file empties the list.
    void reload();

    // Estimates the tokens of what was sent and of the reply, and appends the
    // record of one finished request.
    UsageRecord record(const std::optional<QUuid> &sessionId, const QString &model,
                       const QString &providerName, const QList<Message> &history, const QString &reply,
                       const QDateTime &at);

    // Inserts the record in time order, after any record of the same instant.
    void append(const UsageRecord &record);

    // Removes every record and saves the empty list.
    void clear();

    // The totals of the last `days` local calendar days (at least one),
    // today (the day of `now`) first.
    UsageSummary summary(int days, const QDateTime &now) const;

private:
    QList<UsageRecord> readFile() const;
};

} // namespace korva
