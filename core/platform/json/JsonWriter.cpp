#include "platform/json/JsonWriter.h"

#include "platform/json/ContainerPieces.h"

#include "platform/IsoDate.h"
#include "platform/UuidText.h"
#include "platform/json/JsonError.h"
#include "platform/json/LargePages.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korva::json {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr int indentWidth = 2;

bool needsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// Writes the escape sequence of an ASCII character that needsEscape().
char *putEscape(char *out, unsigned char c)
{
    *out++ = '\\';
    switch (c) {
    case '"':
        *out++ = '"';
        break;
    case '\\':
        *out++ = '\\';
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hexDigits[c >> 4];
        *out++ = hexDigits[c & 0xF];
        break;
    }
    return out;
}

} // namespace

Writer::Writer(Style style, qsizetype expectedBytes)
    : m_style(style)
{
    if (expectedBytes > 0) {
        m_buffer.resize(expectedBytes);
        detail::adviseLargePages(m_buffer.data(), m_buffer.size());
    }
}

Writer::Writer(Style style, Sink sink, qsizetype pieceBytes)
    : m_style(style)
    , m_sink(std::move(sink))
{
    m_buffer.resize(pieceBytes);
}

char *Writer::reserve(qsizetype bytes)
{
    if (m_sink && m_size + bytes > m_buffer.size())
        flush();
    const qsizetype needed = m_size + bytes;
    if (needed > m_buffer.size()) {
        m_buffer.resize(std::max({needed, m_buffer.size() * 2, qsizetype(4096)}));
        detail::adviseLargePages(m_buffer.data(), m_buffer.size());
    }
    return m_buffer.data() + m_size;
}

void Writer::newline()
{
    if (m_style == Style::pretty)
        newlineAt(m_empty.size());
}

void Writer::newlineAt(std::size_t depth)
{
    const qsizetype indent = qsizetype(depth) * indentWidth;
    char *out = reserve(1 + indent);
    *out++ = '\n';
    std::memset(out, ' ', size_t(indent));
    m_size += 1 + indent;
}

void Writer::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty())
        return;
    if (!m_empty.back()) {
        *reserve(1) = ',';
        ++m_size;
    }
    m_empty.back() = false;
    newline();
}

void Writer::open(char bracket)
{
    beforeValue();
    *reserve(1) = bracket;
    ++m_size;
    m_empty.push_back(true);
}

void Writer::close(char bracket)
{
    const bool wasEmpty = m_empty.back();
    m_empty.pop_back();
    if (!wasEmpty)
        newline();
    *reserve(1) = bracket;
    ++m_size;
}

void Writer::beginObject()
{
    open('{');
}

void Writer::endObject()
{
    close('}');
}

void Writer::beginArray()
{
    open('[');
}

void Writer::endArray()
{
    close(']');
}

void Writer::verbatim(std::string_view jsonText)
{
    beforeValue();
    if (m_sink && qsizetype(jsonText.size()) > m_buffer.size()) {
        // Passed on as it stands rather than copied into a grown buffer.
        flush();
        m_sink(QByteArrayView(jsonText.data(), qsizetype(jsonText.size())));
        return;
    }
    std::memcpy(reserve(qsizetype(jsonText.size())), jsonText.data(), jsonText.size());
    m_size += qsizetype(jsonText.size());
}

void Writer::verbatimCompact(std::string_view compactJson)
{
    if (m_style != Style::pretty) {
        verbatim(compactJson);
        return;
    }
    beforeValue();
    const auto put = [this](std::string_view text) {
        std::memcpy(reserve(qsizetype(text.size())), text.data(), text.size());
        m_size += qsizetype(text.size());
    };
    const std::string_view text = compactJson;
    // The writer's own open containers and those open inside the text.
    std::size_t depth = m_empty.size();
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        switch (c) {
        case '"': {
            const std::size_t end = stringEnd(text, at + 1);
            put(text.substr(at, end - at));
            at = end;
            continue;
        }
        case '{':
        case '[':
            if (at + 1 < text.size() && text[at + 1] == (c == '{' ? '}' : ']')) {
                put(text.substr(at, 2));
                at += 2;
                continue;
            }
            put(text.substr(at, 1));
            newlineAt(++depth);
            break;
        case '}':
        case ']':
            newlineAt(--depth);
            put(text.substr(at, 1));
            break;
        case ',':
            put(text.substr(at, 1));
            newlineAt(depth);
            break;
        case ':':
            put(": ");
            break;
        default: {
            // A number or a literal, up to the next token.
            std::size_t end = at + 1;
            while (end < text.size() && !std::strchr(",:]}", text[end]))
                ++end;
            put(text.substr(at, end - at));
            at = end;
            continue;
        }
        }
        ++at;
    }
}

void Writer::key(std::string_view name)
{
    utf8String(name);
    if (m_style == Style::pretty) {
        std::memcpy(reserve(2), ": ", 2);
        m_size += 2;
    } else {
        *reserve(1) = ':';
        ++m_size;
    }
    m_afterKey = true;
}

void Writer::string(QStringView text)
{
    beforeValue();
    // Worst case per UTF-16 unit: a six-byte \u00XX escape.
    char *const start = reserve(text.size() * 6 + 2);
    char *out = start;
    *out++ = '"';
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in < end) {
#if defined(__SSE2__)
        if (end - in >= 8) {
            // Copy the leading units of the next eight that are plain ASCII.
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            const __m128i zero = _mm_setzero_si128();
            const __m128i special
                = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)), // also >= 0x8000
                                            _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))),
                               _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('\\')),
                                            _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F))));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, zero));
            const int mask = _mm_movemask_epi8(special);
            const int plain = mask == 0 ? 8 : std::countr_zero(unsigned(mask)) / 2;
            in += plain;
            out += plain;
            if (plain == 8)
                continue;
        }
#endif
        char16_t c = *in;
        if (c >= 0x800 && !QChar::isSurrogate(c)) {
            // A run of three-byte characters (CJK text, full-width punctuation).
            do {
                out[0] = char(0xE0 | (c >> 12));
                out[1] = char(0x80 | ((c >> 6) & 0x3F));
                out[2] = char(0x80 | (c & 0x3F));
                out += 3;
                ++in;
            } while (in < end && (c = *in) >= 0x800 && !QChar::isSurrogate(c));
            continue;
        }
        ++in;
        if (c < 0x80) {
            if (needsEscape(static_cast<unsigned char>(c)))
                out = putEscape(out, static_cast<unsigned char>(c));
            else
                *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t codePoint = QChar::surrogateToUcs4(c, *in++);
            *out++ = char(0xF0 | (codePoint >> 18));
            *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = char(0x80 | (codePoint & 0x3F));
        } else {
            // A lone surrogate has no UTF-8 form: write U+FFFD instead.
            const char16_t unit = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    *out++ = '"';
    m_size += out - start;
}

void Writer::utf8String(std::string_view utf8)
{
    beforeValue();
    char *const start = reserve(qsizetype(utf8.size()) * 6 + 2);
    char *out = start;
    *out++ = '"';
    const char *in = utf8.data();
    const char *const end = in + utf8.size();
    while (in < end) {
        // Copy the run of bytes that need no escape in one go.
        const char *run = in;
        while (run < end && !needsEscape(static_cast<unsigned char>(*run)))
            ++run;
        std::memcpy(out, in, size_t(run - in));
        out += run - in;
        in = run;
        if (in < end)
            out = putEscape(out, static_cast<unsigned char>(*in++));
    }
    *out++ = '"';
    m_size += out - start;
}

void Writer::integer(qint64 number)
{
    beforeValue();
    char *out = reserve(24);
    m_size += std::to_chars(out, out + 24, number).ptr - out;
}

void Writer::number(double number)
{
    if (!std::isfinite(number))
        throw EncodeError(QStringLiteral("数字无法写成 JSON：%1").arg(number));
    beforeValue();
    char *out = reserve(32);
    m_size += std::to_chars(out, out + 32, number).ptr - out;
}

void Writer::boolean(bool value)
{
    beforeValue();
    const std::string_view text = value ? "true" : "false";
    std::memcpy(reserve(qsizetype(text.size())), text.data(), text.size());
    m_size += qsizetype(text.size());
}

void Writer::null()
{
    beforeValue();
    std::memcpy(reserve(4), "null", 4);
    m_size += 4;
}

void Writer::uuid(const QUuid &id)
{
    beforeValue();
    char *out = reserve(38);
    out[0] = '"';
    platform::uuidText(id, out + 1);
    out[37] = '"';
    m_size += 38;
}

void Writer::dateTime(const QDateTime &instant)
{
    beforeValue();
    char *out = reserve(platform::isoDateLength + 2);
    out[0] = '"';
    platform::formatIsoDate(instant, out + 1);
    out[platform::isoDateLength + 1] = '"';
    m_size += platform::isoDateLength + 2;
}

void Writer::flush()
{
    if (m_size > 0)
        m_sink(QByteArrayView(m_buffer.constData(), m_size));
    m_size = 0;
}

QByteArray Writer::take()
{
    m_buffer.truncate(m_size);
    QByteArray text = std::move(m_buffer);
    m_buffer = QByteArray();
    m_size = 0;
    m_empty.clear();
    m_afterKey = false;
    return text;
}

} // namespace korva::json
