#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace korva {

// Time stamps as foreign chat exports write them. Every function gives no
// instant for what it cannot read, and also for instants outside the years
// 1 to 9999, which the app's own files could not hold.

// Seconds since 1970-01-01T00:00:00Z; values above 1e11 are milliseconds.
// Zero, negative and non-finite values give nothing.
std::optional<QDateTime> instantFromNumber(double value);

// Trimmed text: a positive decimal number (as above), an internet date-time
// with or without fractional seconds, or "yyyy-MM-dd HH:mm:ss",
// "yyyy-MM-dd HH:mm", "yyyy-MM-dd" in the local time zone.
std::optional<QDateTime> instantFromText(QStringView text);

// A time stamp as SillyTavern has written them over the years: what
// instantFromText() reads, or in local time "August 2, 2026 8:05am" (also
// "Aug 2, 2026 8:05 PM", or 24-hour without am/pm) or
// "2026-8-2 @08h 05m 11s 120ms" (spaces and milliseconds optional).
std::optional<QDateTime> instantFromChatLogText(QStringView text);

// The whole text as a plain decimal number (sign, digits, fraction, exponent);
// no white space, no hexadecimal, no inf or nan.
std::optional<double> decimalNumber(QStringView text);

} // namespace korva
