#include "exchange/CharacterCardPng.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";

const QString v3Key = u"ccv3"_s;
const QString v2Key = u"chara"_s;

// The chunk's value: "ccv3" first, "" for none.
QString cardChunk(const QString &ccv3, const QString &chara)
{
    return ccv3.isEmpty() ? chara : ccv3;
}

std::variant<QByteArray, RolePlayImportFailure> decoded(const QString &chunk)
{
    // A tEXt chunk is Latin-1; base64 is ASCII. Line breaks and spaces are
    // how some tools wrap it.
    QByteArray base64 = chunk.toLatin1();
    base64.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    const auto result = QByteArray::fromBase64Encoding(
        base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return RolePlayImportFailure::badBase64();
    return result.decoded;
}

} // namespace

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayView(pngSignature, sizeof pngSignature - 1));
}

std::variant<QByteArray, RolePlayImportFailure> cardTextFromPng(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Chunks before the image data come with the header.
    const QString earlyV3 = reader.text(v3Key);
    if (!earlyV3.isEmpty())
        return decoded(earlyV3);
    const QString earlyV2 = reader.text(v2Key);
    const QImage image = reader.canRead() ? reader.read() : QImage();
    if (image.isNull()) {
        if (!earlyV2.isEmpty())
            return decoded(earlyV2);
        return RolePlayImportFailure::damagedPng();
    }
    const QString late = cardChunk(image.text(v3Key), image.text(v2Key));
    if (late.isEmpty())
        return RolePlayImportFailure::noCardInPng();
    return decoded(late);
}

} // namespace korva
