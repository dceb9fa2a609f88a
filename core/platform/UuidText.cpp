#include "platform/UuidText.h"

#include <type_traits>

namespace korva::platform {

namespace {

constexpr int textLength = 36;

bool isHyphenPosition(int at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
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
    const QByteArray bytes = id.toRfc4122();
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (isHyphenPosition(at))
            out[at++] = '-';
        const auto byte = static_cast<unsigned char>(bytes[i]);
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
        char bytes[16];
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
            if (nibbles % 2 == 0)
                bytes[nibbles / 2] = char(value << 4);
            else
                bytes[nibbles / 2] = char(bytes[nibbles / 2] | value);
            ++nibbles;
        }
        return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
    });
}

} // namespace korva::platform
