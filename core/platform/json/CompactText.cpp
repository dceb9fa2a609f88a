#include "platform/json/CompactText.h"

#include "platform/json/ContainerPieces.h"

#include <cstring>
#include <string_view>

namespace korva::json {

std::size_t compactJson(char *out, const char *in, std::size_t length)
{
    const std::string_view text(in, length);
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < length) {
        const char c = in[at];
        if (c == '"') {
            const std::size_t end = stringEnd(text, at + 1);
            std::memmove(out + written, in + at, end - at);
            written += end - at;
            at = end;
        } else {
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                out[written++] = c;
            ++at;
        }
    }
    return written;
}

std::size_t LayoutStripper::feed(char *out, const char *in, std::size_t length)
{
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < length) {
        if (m_inString) {
            if (m_escaped) {
                out[written++] = in[at++];
                m_escaped = false;
                continue;
            }
            // Long strings are crossed with memchr, as in compactJson.
            const void *quote = std::memchr(in + at, '"', length - at);
            const std::size_t end = quote ? std::size_t(static_cast<const char *>(quote) - in) : length;
            std::size_t backslashes = 0;
            while (end - backslashes > at && in[end - backslashes - 1] == '\\')
                ++backslashes;
            std::memmove(out + written, in + at, end - at);
            written += end - at;
            at = end;
            if (!quote) {
                m_escaped = backslashes % 2 == 1;
                break;
            }
            out[written++] = '"';
            ++at;
            if (backslashes % 2 == 0) {
                m_inString = false;
                m_afterScalar = true;
            }
            continue;
        }
        const char c = in[at++];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            // One space stays after a scalar, where it may part it from the
            // next one; before a bracket or comma it is harmless.
            if (m_afterScalar)
                out[written++] = ' ';
            m_afterScalar = false;
            // A pretty file's indentation, crossed in one go.
            while (at < length && in[at] == ' ')
                ++at;
            continue;
        }
        out[written++] = c;
        const bool structural = c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}';
        m_inString = c == '"';
        m_afterScalar = !structural && !m_inString;
    }
    return written;
}

} // namespace korva::json
