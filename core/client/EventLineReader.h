#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>

namespace korva::client {

// Cuts a byte stream into lines as it arrives. LF, CR LF and a bare CR end a
// line and are not part of it; a CR LF split between two reads counts once.
// Lines are handed out as bytes, so a UTF-8 sequence split between reads is
// whole again by the time its line is decoded. Empty lines carry nothing and
// are skipped.
//
// Each byte is looked at once: complete lines inside a read are handed out in
// place, and only the unfinished tail of a read is kept.
class EventLineReader
{
public:
    // Hands every complete line of `bytes` to onLine(QByteArrayView), in
    // order. onLine returns false to stop; feed then returns false and the
    // reader must not be fed again.
    template <typename OnLine>
    bool feed(QByteArrayView bytes, OnLine &&onLine);

    // The stream has ended: hands out the unterminated last line, if any.
    template <typename OnLine>
    bool finish(OnLine &&onLine);

private:
    QByteArray m_partial;
    bool m_skipLeadingLf = false; // the previous read ended with CR
};

template <typename OnLine>
bool EventLineReader::feed(QByteArrayView bytes, OnLine &&onLine)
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
        // onLine may destroy the reader when it returns false: no member
        // is touched after that.
        if (!m_partial.isEmpty()) {
            m_partial.append(piece);
            if (!onLine(QByteArrayView(m_partial)))
                return false;
            m_partial.resize(0);
        } else if (!piece.isEmpty() && !onLine(piece)) {
            return false;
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
    if (start < size)
        m_partial.append(data + start, size - start);
    return true;
}

template <typename OnLine>
bool EventLineReader::finish(OnLine &&onLine)
{
    if (m_partial.isEmpty())
        return true;
    const QByteArray last = std::exchange(m_partial, QByteArray());
    return onLine(QByteArrayView(last));
}

} // namespace korva::client
