#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace korva {

// An instant in the local time zone and the system locale, with a fixed
// pattern such as "yyyy-MM-dd HH:mm".
QString localTimeText(const QDateTime &instant, QStringView pattern);

} // namespace korva
