#pragma once

#include <QtGlobal>

#include <limits>

namespace korva {

// Token counts are never negative; a sum that would overflow (only a doctored
// "usage.json" can get there) stays at the largest count instead.
inline qint64 addTokens(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace korva
