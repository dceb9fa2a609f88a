#pragma once

#include <QByteArrayView>
#include <QString>

namespace korva::client {

// The bytes as text when they are valid UTF-8, else empty text.
QString utf8TextOrEmpty(QByteArrayView bytes);

} // namespace korva::client
