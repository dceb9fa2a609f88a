#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korva {

// A local calendar day as "yyyy-MM-dd" (Gregorian, ASCII digits).
QString dayKey(QDate day);

// The key of the local day on which the instant falls.
QString dayKey(const QDateTime &instant);

} // namespace korva
