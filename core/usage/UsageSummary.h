#pragma once

#include "usage/TokenCount.h"
#include "usage/UsageDay.h"

#include <QList>
#include <QString>

#include <optional>

namespace korva {

// The totals of a window of recent days, today first.
struct UsageSummary
{
    QList<UsageDay> days;
    qint64 requests = 0;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    QString unit; // "今天", or "7 天" and the like

    qint64 totalTokens() const { return addTokens(promptTokens, completionTokens); }
    std::optional<UsageDay> today() const;
    bool isEmpty() const { return requests == 0; }
    // The largest day total; 0 without days.
    qint64 peakTokens() const;

    friend bool operator==(const UsageSummary &, const UsageSummary &) = default;
};

} // namespace korva
