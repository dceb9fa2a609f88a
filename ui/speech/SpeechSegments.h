#pragma once

#include <QString>
#include <QStringList>

namespace korva::speech {

// Cuts a text into pieces of at most about maxLength characters to be
// synthesised one at a time: after the last sentence end that fits, else
// after the last pause mark, else at the limit itself. Closing quotes and
// brackets stay with their sentence; the pieces joined give the text back.
QStringList splitForSpeech(const QString &text, qsizetype maxLength);

} // namespace korva::speech
