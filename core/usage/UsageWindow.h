#pragma once

#include "usage/UsageRecord.h"
#include "usage/UsageSummary.h"

#include <QDateTime>
#include <QList>

namespace korva {

// The per-day totals of the records over the last `days` local calendar days
// (at least one), today first. Days without records are listed with zeros;
// records outside the window are ignored. Walks the records once.
UsageSummary summarizeUsage(const QList<UsageRecord> &records, int days, const QDateTime &now);

} // namespace korva
