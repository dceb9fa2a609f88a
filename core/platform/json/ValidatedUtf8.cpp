#include "platform/json/ValidatedUtf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korva::json::detail {

namespace {

constexpr char16_t replacement = 0xFFFD;

// UTF-16 units of valid UTF-8: one per lead byte, two for four-byte leads.
qsizetype utf16Length(const unsigned char *bytes, size_t size)
{
    qsizetype continuation = 0;
    qsizetype fourByteLeads = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // As signed bytes, continuation bytes are -128..-65, four-byte leads -16..-1.
    // Comparisons give -1 per matching byte; subtracting them counts per lane,
    // and the lanes are summed before they can overflow.
    const __m128i continuationLimit = _mm_set1_epi8(-64);
    const __m128i leadFloor = _mm_set1_epi8(-17);
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        __m128i continuations = zero;
        __m128i leads = zero;
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            continuations = _mm_sub_epi8(continuations, _mm_cmplt_epi8(chunk, continuationLimit));
            leads = _mm_sub_epi8(
                leads, _mm_and_si128(_mm_cmpgt_epi8(chunk, leadFloor), _mm_cmplt_epi8(chunk, zero)));
        }
        const auto lanesTotal = [&](__m128i counts) {
            const __m128i sums = _mm_sad_epu8(counts, zero);
            return qsizetype(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        };
        continuation += lanesTotal(continuations);
        fourByteLeads += lanesTotal(leads);
    }
#endif
    for (; i < size; ++i) {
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
#if defined(__SSE2__)
        if (end - in >= 16 && outEnd - out >= 16) {
            // Widen the ASCII bytes at the front of the next 16 in one go.
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            const int nonAscii = _mm_movemask_epi8(chunk);
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
            const int ascii = nonAscii == 0 ? 16 : std::countr_zero(unsigned(nonAscii));
            in += ascii;
            out += ascii;
            if (ascii == 16)
                continue;
        }
#endif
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
            // Chinese text is runs of three-byte characters: one loop for the
            // run, without the ASCII checks above between each two.
            do {
                *out++ = char16_t((in[0] & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
                in += 3;
            } while (end - in >= 3 && out < outEnd && (in[0] & 0xF0) == 0xE0);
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
