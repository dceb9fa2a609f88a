#pragma once

#include <QDate>
#include <QString>

namespace korva {

// A token count for the usage screen: "9876", "12.3k", "2.5M", rounded as
// printf rounds (12250 reads "12.2k"). A count that would read "1000.0k"
// reads "1.0M" instead.
QString tokenText(qint64 count);

// "今天", "昨天", else the day as "MM-dd".
QString dayLabel(QDate day, QDate today);

} // namespace korva
