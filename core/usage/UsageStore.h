#pragma once

#include "prompts/ListStore.h"
#include "prompts/StoreJsonFile.h"
#include "records/Message.h"
#include "usage/UsageRecord.h"
#include "usage/UsageSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class QAbstractListModel;

namespace korva {

// The usage records in "usage.json", oldest first, and their per-day
// summary. Every change is saved before the operation returns.
class UsageStore : public ListStore
{
    Q_OBJECT
    Q_PROPERTY(QList<korva::UsageRecord> records READ records NOTIFY recordsChanged)
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)

public:
    // The one store the application records into, on the app folder,
    // created on first use.
    static UsageStore &shared();

    // folder: where "usage.json" lives; nothing means the app folder.
    explicit UsageStore(const std::optional<QString> &folder = std::nullopt,
                        QObject *parent = nullptr);

    const QList<UsageRecord> &records() const { return m_records; }
    int count() const override { return int(m_records.size()); }
    const QString &folder() const { return m_file.folder(); }

    // A list model that follows the records row by row, owned by the store.
    QAbstractListModel *model();

    // Reads the file again; a missing or damaged file empties the list.
    void reload();

    // Estimates the tokens of what was sent and of the reply, and appends the
    // record of one finished request.
    UsageRecord record(const std::optional<QUuid> &sessionId, const QString &model,
                       const QString &providerName, const QList<Message> &history,
                       const QString &reply, const QDateTime &at);

    // Inserts the record in time order, after any record of the same instant.
    void append(const UsageRecord &record);

    // Removes every record and saves the empty list.
    void clear();

    // The totals of the last `days` local calendar days (at least one),
    // today (the day of `now`) first.
    UsageSummary summary(int days, const QDateTime &now) const;

signals:
    void recordsChanged();

private:
    void load();
    void save();

    StoreJsonFile m_file;
    QList<UsageRecord> m_records;
    QAbstractListModel *m_model = nullptr;
};

} // namespace korva
