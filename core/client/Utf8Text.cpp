#include "client/Utf8Text.h"

#include <QStringDecoder>

namespace korva::client {

QString utf8TextOrEmpty(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

} // namespace korva::client
