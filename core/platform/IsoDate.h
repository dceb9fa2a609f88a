#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace korva::platform {

// Length of "2025-03-14T09:30:05Z".
inline constexpr int isoDateLength = 20;

// Whole-second UTC text with a trailing Z; fractions are dropped (towards
// the past). Instants outside years 0000-9999 are clamped to that range so
// that what we write is always readable again; an invalid QDateTime writes
// as the epoch.
QString formatIsoDate(const QDateTime &instant);
// The same text into exactly isoDateLength bytes at out.
void formatIsoDate(const QDateTime &instant, char *out);

// Reads the internet date-time form: YYYY-MM-DDTHH:MM:SS followed by Z or a
// numeric offset (+08:00, -05:30). Fractions of a second and anything else
// are refused. The result is in UTC.
std::optional<QDateTime> parseIsoDate(std::string_view text);
std::optional<QDateTime> parseIsoDate(QStringView text);

} // namespace korva::platform
