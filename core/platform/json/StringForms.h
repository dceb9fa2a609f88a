#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <string_view>

namespace korva::json::detail {

// The typed readings of a JSON string's unescaped UTF-8 that every reader
// shares. Each throws DecodeError for text of another form.
QString stringFromUtf8(std::string_view utf8);
// A 36-character hyphenated UUID, either letter case.
QUuid uuidFromUtf8(std::string_view utf8);
// An internet date-time (whole seconds, Z or ±hh:mm).
QDateTime dateTimeFromUtf8(std::string_view utf8);

} // namespace korva::json::detail
