#include "usage/DayKey.h"

namespace korva {

QString dayKey(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString dayKey(const QDateTime &instant)
{
    return dayKey(instant.toLocalTime().date());
}

} // namespace korva
