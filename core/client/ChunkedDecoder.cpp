#include "client/ChunkedDecoder.h"

#include <cstring>

namespace korva {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The size of a chunk from its line (without the line end): hex digits,
// then optional white space and extensions after ';'. -1 when malformed.
qint64 chunkSize(QByteArrayView line)
{
    qsizetype at = 0;
    qint64 size = 0;
    int digits = 0;
    for (; at < line.size(); ++at) {
        const int value = hexValue(line[at]);
        if (value < 0)
            break;
        ++digits;
        if (size >> 56)
            return -1; // past 60 bits: no real body is that long
        size = size * 16 + value;
    }
    if (digits == 0)
        return -1;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    if (at < line.size() && line[at] != ';')
        return -1;
    return size;
}

} // namespace

ChunkedDecoder::Result ChunkedDecoder::feed(QByteArrayView bytes, QByteArray &out)
{
    const char *data = bytes.data();
    qsizetype at = 0;
    const qsizetype size = bytes.size();
    while (at < size) {
        switch (m_stage) {
        case Stage::sizeLine:
        case Stage::trailers: {
            const void *found = std::memchr(data + at, '\n', size_t(size - at));
            const qsizetype end = found ? static_cast<const char *>(found) - data : size;
            const qsizetype limit
                = m_stage == Stage::trailers ? m_maxLineBytes - m_trailerBytes : m_maxLineBytes;
            if (m_line.size() + (end - at) > limit) {
                m_stage = Stage::malformed;
                return Result::malformed;
            }
            if (!found) {
                m_line.append(data + at, size - at);
                return Result::more;
            }
            QByteArrayView line(data + at, end - at);
            if (!m_line.isEmpty()) {
                m_line.append(line);
                line = m_line;
            }
            if (line.endsWith('\r'))
                line.chop(1);
            at = end + 1;
            const bool taken = takeLine(line);
            m_line.resize(0);
            if (!taken)
                return Result::malformed;
            if (m_stage == Stage::done)
                return Result::done;
            break;
        }
        case Stage::data: {
            const qsizetype take = qsizetype(qMin<qint64>(m_left, size - at));
            out.append(data + at, take);
            at += take;
            m_left -= take;
            if (m_left == 0)
                m_stage = Stage::dataEnd;
            break;
        }
        case Stage::dataEnd:
        case Stage::dataEndLf: {
            const char c = data[at++];
            if (c == '\n') {
                m_stage = Stage::sizeLine;
            } else if (c == '\r' && m_stage == Stage::dataEnd) {
                m_stage = Stage::dataEndLf;
            } else {
                m_stage = Stage::malformed;
                return Result::malformed;
            }
            break;
        }
        case Stage::done:
            return Result::done;
        case Stage::malformed:
            return Result::malformed;
        }
    }
    if (m_stage == Stage::done)
        return Result::done;
    return m_stage == Stage::malformed ? Result::malformed : Result::more;
}

bool ChunkedDecoder::takeLine(QByteArrayView line)
{
    if (m_stage == Stage::trailers) {
        m_trailerBytes += line.size() + 2;
        if (line.isEmpty())
            m_stage = Stage::done;
        return true;
    }
    const qint64 size = chunkSize(line);
    if (size < 0) {
        m_stage = Stage::malformed;
        return false;
    }
    m_left = size;
    m_stage = size == 0 ? Stage::trailers : Stage::data;
    return true;
}

} // namespace korva
