#pragma once

#include <cstddef>

namespace korva::json {

// Writes the JSON text at `in` without the whitespace between its tokens,
// strings as they are, to `out` and returns its length: the compact form
// that Writer::verbatimCompact lays out again. `out` may be `in` itself or
// lie before it in the same buffer. Only for text already known to be JSON
// (whitespace between two scalars would be lost).
std::size_t compactJson(char *out, const char *in, std::size_t length);

// Nearly the same for a text that comes in pieces (a file read a chunk at a
// time) and is not known to be JSON yet: whitespace after a scalar stays as
// one space, so that two scalars never run together and what does not parse
// still does not. Each piece may be stripped where it lies: feed never
// writes more than it has read.
class LayoutStripper
{
public:
    // Writes the piece at `in` without its layout to `out` (which may be
    // `in` or lie before it) and returns the length written.
    std::size_t feed(char *out, const char *in, std::size_t length);

private:
    bool m_inString = false;
    bool m_escaped = false; // in a string: the next character is escaped
    bool m_afterScalar = false; // the last character written ends a scalar
};

} // namespace korva::json
