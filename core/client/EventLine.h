#pragma once

#include <QByteArrayView>
#include <QString>

namespace korva {

// What one line of a chat event stream says.
struct EventLine
{
    enum class Kind {
        ignored, // not a "data:" line, or data without a content piece
        piece, // a non-empty content piece of the answer
        done, // "[DONE]": the answer is complete
    };

    Kind kind = Kind::ignored;
    QString piece;
};

// Reads a line (without its terminator) of a chat-completions event stream.
// Only the first choice's delta content counts; reasoning, roles, empty and
// null contents, comments, event names and ids are ignored. Bytes that are
// not UTF-8 become U+FFFD.
EventLine readEventLine(QByteArrayView line);

} // namespace korva
