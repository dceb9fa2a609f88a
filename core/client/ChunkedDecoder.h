#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace korva {

// Decodes an HTTP/1.1 chunked body as it arrives, however the bytes are
// split between reads. Chunk extensions and trailers are skipped. A size
// line, or the trailers, longer than `maxLineBytes` is refused, so is a
// size that does not fit in 60 bits, and a chunk whose data is not followed
// by its line end (its size lied). Only the unfinished size line of a read
// is kept; data goes straight to the output.
class ChunkedDecoder
{
public:
    enum class Result {
        more, // every byte so far was taken; feed on
        done, // the last chunk and the trailers ended
        malformed, // the body is not chunked as it says
    };

    explicit ChunkedDecoder(qsizetype maxLineBytes)
        : m_maxLineBytes(maxLineBytes)
    { }

    // Appends the data of `bytes` to `out`. Bytes after the end are left
    // alone. Once the result is not `more`, it stays so.
    Result feed(QByteArrayView bytes, QByteArray &out);

private:
    enum class Stage {
        sizeLine,
        data,
        dataEnd, // the line end after a chunk's data
        dataEndLf, // ... after its CR
        trailers,
        done,
        malformed,
    };

    // Takes one line of the size or the trailers; false when it is malformed.
    bool takeLine(QByteArrayView line);

    Stage m_stage = Stage::sizeLine;
    qint64 m_left = 0; // data bytes of the current chunk still to come
    QByteArray m_line; // an unfinished line
    qsizetype m_trailerBytes = 0;
    qsizetype m_maxLineBytes;
};

} // namespace korva
