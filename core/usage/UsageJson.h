#pragma once

#include "usage/UsageRecord.h"

#include <QByteArray>
#include <QList>

namespace korva {

// "usage.json": an array of records, pretty-printed with sorted keys;
// "sessionId" only when there is one. Reading needs every other key and
// whole-second dates; it throws json::DecodeError otherwise.
QByteArray usageRecordsToJson(const QList<UsageRecord> &records);
QList<UsageRecord> usageRecordsFromJson(const QByteArray &utf8);

} // namespace korva
