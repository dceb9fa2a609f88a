#include "client/Utf8Text.h"

#include <QStringDecoder>

namespace korva {

namespace {

// The UTF-8 length of one UTF-16 unit: a surrogate is half of a four-byte
// character.
qsizetype unitBytes(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (QChar::isSurrogate(unit))
        return 2;
    return 3;
}

} // namespace

QString utf8TextOrEmpty(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += unitBytes(c.unicode());
    return bytes;
}

QStringView utf8Prefix(QStringView text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = pair ? 4 : unitBytes(text[at].unicode());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        at += units;
    }
    return text.first(at);
}

QByteArrayView withoutCutSequence(QByteArrayView bytes)
{
    // Step back over at most three continuation bytes to the lead byte.
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return bytes;
    const uchar first = uchar(bytes[lead - 1]);
    const qsizetype needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    const qsizetype present = bytes.size() - (lead - 1);
    return present < needed ? bytes.first(lead - 1) : bytes;
}

} // namespace korva
