#include "usage/UsageWindow.h"

#include "usage/DayKey.h"
#include "usage/TokenCount.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace korva {

namespace {

QString windowUnit(int days, int length)
{
    if (days < 2)
        return QStringLiteral("今天");
    return QString::number(length) + QStringLiteral(" 天");
}

} // namespace

UsageSummary summarizeUsage(const QList<UsageRecord> &records, int days, const QDateTime &now)
{
    const int length = std::max(days, 1);
    const QDate today = now.toLocalTime().date();

    // A record belongs to local day d when start(d) <= createdAt < start(d + 1).
    // Comparing instants with the window's day starts finds its day without
    // converting every record to local time, and stays right on days that
    // are 23 or 25 hours long.
    struct WindowDay
    {
        QDate date;
        qint64 startMs;
    };
    std::vector<WindowDay> ascending; // oldest first; the last entry is tomorrow
    ascending.reserve(std::size_t(length) + 1);
    for (int back = length - 1; back >= -1; --back) {
        const QDate date = today.addDays(-back);
        const QDateTime start = date.startOfDay(Qt::LocalTime);
        if (date.isValid() && start.isValid())
            ascending.push_back({date, start.toMSecsSinceEpoch()});
    }

    UsageSummary summary;
    if (ascending.empty())
        return summary;
    std::vector<UsageDay> totals(ascending.size());
    for (std::size_t k = 0; k < ascending.size(); ++k) {
        totals[k].key = dayKey(ascending[k].date);
        totals[k].date = QDateTime::fromMSecsSinceEpoch(ascending[k].startMs, Qt::LocalTime);
    }

    const bool hasEnd = ascending.back().date == today.addDays(1);
    const std::size_t dayCount = hasEnd ? ascending.size() - 1 : ascending.size();
    const qint64 windowStart = ascending.front().startMs;
    const qint64 windowEnd = hasEnd ? ascending.back().startMs : std::numeric_limits<qint64>::max();
    for (const UsageRecord &record : records) {
        const qint64 at = record.createdAt.toMSecsSinceEpoch();
        if (at < windowStart || at >= windowEnd)
            continue;
        const auto after
            = std::upper_bound(ascending.begin(), ascending.begin() + dayCount, at,
                               [](qint64 instant, const WindowDay &day) { return instant < day.startMs; });
        UsageDay &day = totals[std::size_t(after - ascending.begin()) - 1];
        day.requests += 1;
        day.promptTokens = addTokens(day.promptTokens, record.promptTokens);
        day.completionTokens = addTokens(day.completionTokens, record.completionTokens);
    }

    for (std::size_t k = dayCount; k-- > 0;) {
        const UsageDay &day = totals[k];
        summary.days.append(day);
        summary.requests += day.requests;
        summary.promptTokens = addTokens(summary.promptTokens, day.promptTokens);
        summary.completionTokens = addTokens(summary.completionTokens, day.completionTokens);
    }
    summary.unit = windowUnit(days, length);
    return summary;
}

} // namespace korva
