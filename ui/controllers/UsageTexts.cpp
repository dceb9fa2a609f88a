#include "UsageTexts.h"

#include "platform/DecimalText.h"

namespace korva {

QString tokenText(qint64 count)
{
    if (count < 10000)
        return QString::number(count);
    if (count < 1000000) {
        const QString thousands = platform::fixedDecimalText(double(count) / 1000.0, 1);
        if (thousands != QLatin1String("1000.0"))
            return thousands + QLatin1Char('k');
    }
    return platform::fixedDecimalText(double(count) / 1000000.0, 1) + QLatin1Char('M');
}

QString dayLabel(QDate day, QDate today)
{
    if (day == today)
        return QStringLiteral("今天");
    if (day == today.addDays(-1))
        return QStringLiteral("昨天");
    return day.toString(QStringLiteral("MM-dd"));
}

} // namespace korva
