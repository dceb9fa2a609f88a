#include "platform/UuidText.h"

#include <array>
#include <type_traits>

namespace korva::platform {

namespace {

constexpr int textLength = 36;

bool isHyphenPosition(int at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

// The values of the ASCII hex digits, -1 for every other character: a table
// rather than comparisons, whose outcome on random digits the processor
// cannot guess, as a history's start reads hundreds of thousands of ids.
constexpr std::array<signed char, 128> hexValues = [] {
    std::array<signed char, 128> values{};
    values.fill(-1);
    for (int c = 0; c < 10; ++c)
        values['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        values['A' + c] = static_cast<signed char>(10 + c);
        values['a' + c] = static_cast<signed char>(10 + c);
    }
    return values;
}();

int hexValue(char16_t c)
{
    return c < hexValues.size() ? hexValues[c] : -1;
}

template <typename View>
char16_t unitAt(View view, qsizetype at)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return view[at].unicode();
    else if constexpr (std::is_same_v<View, QLatin1StringView>)
        return char16_t(static_cast<unsigned char>(view[at].toLatin1()));
    else
        return char16_t(static_cast<unsigned char>(view[at]));
}

} // namespace

void uuidText(const QUuid &id, char *out)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const unsigned char bytes[16] = {
        uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
        uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
        id.data4[0],           id.data4[1],           id.data4[2],          id.data4[3],
        id.data4[4],           id.data4[5],           id.data4[6],          id.data4[7],
    };
    int at = 0;
    for (const unsigned char byte : bytes) {
        if (isHyphenPosition(at))
            out[at++] = '-';
        out[at++] = digits[byte >> 4];
        out[at++] = digits[byte & 0xF];
    }
}

QString uuidText(const QUuid &id)
{
    char text[textLength];
    uuidText(id, text);
    return QString::fromLatin1(text, textLength);
}

std::optional<QUuid> parseUuidText(QAnyStringView text)
{
    if (text.size() != textLength)
        return std::nullopt;
    return text.visit([](auto view) -> std::optional<QUuid> {
        uchar bytes[16] = {};
        int nibbles = 0;
        for (int at = 0; at < textLength; ++at) {
            const char16_t c = unitAt(view, at);
            if (isHyphenPosition(at)) {
                if (c != u'-')
                    return std::nullopt;
                continue;
            }
            const int value = hexValue(c);
            if (value < 0)
                return std::nullopt;
            bytes[nibbles / 2] = uchar(bytes[nibbles / 2] << 4 | value);
            ++nibbles;
        }
        return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                     ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9],
                     bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    });
}

} // namespace korva::platform
