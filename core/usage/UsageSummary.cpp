#include "usage/UsageSummary.h"

#include <algorithm>

namespace korva {

std::optional<UsageDay> UsageSummary::today() const
{
    if (days.isEmpty())
        return std::nullopt;
    return days.first();
}

qint64 UsageSummary::peakTokens() const
{
    qint64 peak = 0;
    for (const UsageDay &day : days)
        peak = std::max(peak, day.totalTokens());
    return peak;
}

} // namespace korva
