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

} // namespace korva::json
