#pragma once

#include <QString>

#include <string_view>

namespace korva::json::detail {

// UTF-16 text of UTF-8 bytes that the parser has already validated. Faster
// than QString::fromUtf8 and allocates exactly once, at the final size.
// Should a malformed sequence slip through, it becomes U+FFFD.
QString utf16FromValidatedUtf8(std::string_view utf8);

} // namespace korva::json::detail
