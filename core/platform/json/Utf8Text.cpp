#include "platform/json/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace korva::json::detail {

namespace {

constexpr char16_t replacement = 0xFFFD;

// UTF-16 units of valid UTF-8: one per lead byte, two for four-byte leads.
qsizetype utf16Length(const unsigned char *bytes, size_t size)
{
    qsizetype continuation = 0;
    qsizetype fourByteLeads = 0;
    for (size_t i = 0; i < size; ++i) {
        continuation += (bytes[i] & 0xC0) == 0x80;
        fourByteLeads += bytes[i] >= 0xF0;
    }
    return qsizetype(size) - continuation + fourByteLeads;
}

} // namespace

QString utf16FromValidatedUtf8(std::string_view utf8)
{
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *const end = in + utf8.size();
    QString text(utf16Length(in, utf8.size()), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const outEnd = out + text.size();

    while (in < end && out < outEnd) {
        if (end - in >= 8 && outEnd - out >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                for (int i = 0; i < 8; ++i)
                    out[i] = in[i];
                in += 8;
                out += 8;
                continue;
            }
        }
        const unsigned char lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            in += 1;
        } else if (lead >= 0xC0 && lead < 0xE0 && end - in >= 2) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - in >= 3) {
            *out++ = char16_t((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            in += 3;
        } else if (lead >= 0xF0 && end - in >= 4 && outEnd - out >= 2) {
            const char32_t codePoint = char32_t(lead & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12
                                       | char32_t(in[2] & 0x3F) << 6 | char32_t(in[3] & 0x3F);
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
            in += 4;
        } else {
            *out++ = replacement;
            in += 1;
        }
    }
    text.truncate(out - reinterpret_cast<char16_t *>(text.data()));
    return text;
}

} // namespace korva::json::detail
