#pragma once

#include <cstddef>

namespace korva::json {

// Writes the JSON text at `in` without the whitespace between its tokens,
// strings as they are, to `out` and returns its length: the compact form
// that Writer::verbatimCompact lays out again. `out` may be `in` itself or
// lie before it in the same buffer. Only for text already known to be JSON
// (whitespace between two scalars would be lost).
std::size_t compactJson(char *out, const char *in, std::size_t length);

} // namespace korva::json
