#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korva {

// The bytes as text when they are valid UTF-8, else empty text.
QString utf8TextOrEmpty(QByteArrayView bytes);

// How many bytes the text takes as UTF-8.
qsizetype utf8Length(QStringView text);

// The longest start of the text that takes at most `maxBytes` as UTF-8; a
// character is never cut.
QStringView utf8Prefix(QStringView text, qsizetype maxBytes);

// The bytes without a UTF-8 sequence cut short at their end, as when a body
// is read only up to a limit.
QByteArrayView withoutCutSequence(QByteArrayView bytes);

} // namespace korva
