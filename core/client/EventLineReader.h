#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <limits>
#include <utility>

namespace korva {

// Cuts a byte stream into lines as it arrives. LF, CR LF and a bare CR end a
// line and are not part of it; a CR LF split between two reads counts once.
// Lines are handed out as bytes, so a UTF-8 sequence split between reads is
// whole again by the time its line is decoded. Empty lines carry nothing and
// are skipped. A line longer than the reader's limit is refused as soon as
// it passes the limit, however the stream was split, so an endless line
// cannot fill memory.
//
// Each byte is looked at once: complete lines inside a read are handed out in
// place, and only the unfinished tail of a read is kept.
class EventLineReader
{
public:
    enum class Fed {
        more, // every line so far was handed out; feed on
        stopped, // onLine returned false
        lineTooLong, // a line passed the limit; the lines before it were handed out
    };

    explicit EventLineReader(qsizetype maxLineBytes = std::numeric_limits<qsizetype>::max())
        : m_maxLineBytes(maxLineBytes)
    { }

    // Hands every complete line of `bytes` to onLine(QByteArrayView), in
    // order. onLine returns false to stop. Unless the result is `more` the
    // reader must not be fed again; after `stopped` it may have been
    // destroyed by onLine.
    template <typename OnLine>
    Fed feed(QByteArrayView bytes, OnLine &&onLine);

    // The stream has ended: hands out the unterminated last line, if any.
    template <typename OnLine>
    Fed finish(OnLine &&onLine);

private:
    QByteArray m_partial;
    qsizetype m_maxLineBytes;
    bool m_skipLeadingLf = false; // the previous read ended with CR
};

template <typename OnLine>
EventLineReader::Fed EventLineReader::feed(QByteArrayView bytes, OnLine &&onLine)
{
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    if (m_skipLeadingLf && size > 0) {
        if (data[0] == '\n')
            start = 1;
        m_skipLeadingLf = false;
    }
    qsizetype at = start;
    while (at < size) {
        const char byte = data[at];
        if (byte != '\n' && byte != '\r') {
            ++at;
            continue;
        }
        const QByteArrayView piece(data + start, at - start);
        if (m_partial.size() + piece.size() > m_maxLineBytes)
            return Fed::lineTooLong;
        // onLine may destroy the reader when it returns false: no member
        // is touched after that.
        if (!m_partial.isEmpty()) {
            m_partial.append(piece);
            if (!onLine(QByteArrayView(m_partial)))
                return Fed::stopped;
            m_partial.resize(0);
        } else if (!piece.isEmpty() && !onLine(piece)) {
            return Fed::stopped;
        }
        if (byte == '\r') {
            if (at + 1 < size) {
                if (data[at + 1] == '\n')
                    ++at;
            } else {
                m_skipLeadingLf = true;
            }
        }
        start = ++at;
    }
    if (m_partial.size() + (size - start) > m_maxLineBytes)
        return Fed::lineTooLong;
    if (start < size)
        m_partial.append(data + start, size - start);
    return Fed::more;
}

template <typename OnLine>
EventLineReader::Fed EventLineReader::finish(OnLine &&onLine)
{
    if (m_partial.isEmpty())
        return Fed::more;
    const QByteArray last = std::exchange(m_partial, QByteArray());
    return onLine(QByteArrayView(last)) ? Fed::more : Fed::stopped;
}

} // namespace korva
