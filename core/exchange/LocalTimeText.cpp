#include "exchange/LocalTimeText.h"

#include <QLocale>

namespace korva {

QString localTimeText(const QDateTime &instant, QStringView pattern)
{
    return QLocale::system().toString(instant.toLocalTime(), pattern);
}

} // namespace korva
