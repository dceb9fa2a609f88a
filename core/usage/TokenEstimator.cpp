#include "usage/TokenEstimator.h"

namespace korva::TokenEstimator {

namespace {

bool isWide(char32_t scalar)
{
    return (scalar >= 0x3000 && scalar <= 0x303F) // CJK symbols and punctuation
        || (scalar >= 0x3040 && scalar <= 0x30FF) // kana
        || (scalar >= 0x3400 && scalar <= 0x4DBF) // CJK extension A
        || (scalar >= 0x4E00 && scalar <= 0x9FFF) // CJK unified ideographs
        || (scalar >= 0xAC00 && scalar <= 0xD7AF) // Hangul syllables
        || (scalar >= 0xFF00 && scalar <= 0xFFEF); // half- and full-width forms
}

constexpr qint64 roundedUpShare(qint64 count, qint64 perToken)
{
    return (count + perToken - 1) / perToken;
}

} // namespace

qint64 estimate(QStringView text)
{
    qint64 wide = 0;
    qint64 narrow = 0;
    qint64 other = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            ++narrow;
        } else if (QChar::isHighSurrogate(unit) && at + 1 < size
                   && QChar::isLowSurrogate(text[at + 1].unicode())) {
            ++at; // a scalar beyond the basic plane: never wide
            ++other;
        } else if (isWide(unit)) {
            ++wide;
        } else {
            // Includes a lone surrogate, which stands for one replacement character.
            ++other;
        }
    }
    return wide + roundedUpShare(narrow, 4) + roundedUpShare(other, 2);
}

qint64 estimate(const QList<Message> &messages)
{
    qint64 total = 0;
    for (const Message &message : messages)
        total += estimate(message.text) + estimate(rawValue(message.role)) + 4;
    return total;
}

} // namespace korva::TokenEstimator
