#pragma once

#include "usage/TokenCount.h"

#include <QDateTime>
#include <QString>

namespace korva {

// The totals of one local calendar day.
struct UsageDay
{
    QString key; // "yyyy-MM-dd"; also the identity
    QDateTime date; // the start of the day
    qint64 requests = 0;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;

    qint64 totalTokens() const { return addTokens(promptTokens, completionTokens); }

    friend bool operator==(const UsageDay &, const UsageDay &) = default;
};

} // namespace korva
