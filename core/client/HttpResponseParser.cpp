#include "client/HttpResponseParser.h"

#include <QByteArrayList>

#include <algorithm>

namespace korva {

namespace {

constexpr QByteArrayView statusPrefix = "HTTP/";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the head (just after its blank line) in `bytes`, searched
// from `from`; -1 while it has not arrived.
qsizetype headEnd(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype at = bytes.indexOf('\n', from); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return -1;
}

// Every value of a comma-separated list header, trimmed and lower case.
QByteArrayList listItems(const QByteArray &value)
{
    QByteArrayList items;
    for (const QByteArray &item : value.split(','))
        items.append(item.trimmed().toLower());
    return items;
}

bool isIdentityCoding(const QByteArray &coding)
{
    return coding.isEmpty() || coding == "identity";
}

} // namespace

QByteArray HttpResponseParser::header(QByteArrayView name) const
{
    QByteArray joined;
    for (const auto &[headerName, value] : m_headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += value;
    }
    return joined;
}

void HttpResponseParser::feed(QByteArrayView bytes, QByteArray &body)
{
    if (bytes.isEmpty())
        return;
    m_anyByte = true;
    while (m_stage == Stage::head && !bytes.isEmpty()) {
        const qsizetype before = m_head.size();
        // A few bytes past the limit show whether the head ends right there.
        m_head.append(bytes.first(qMin(bytes.size(), maxHeadBytes + 3 - before)));
        const qsizetype end = headEnd(m_head, qMax<qsizetype>(0, before - 2));
        const QByteArrayView seen(m_head.constData(), qMin(m_head.size(), statusPrefix.size()));
        if (!statusPrefix.startsWith(seen)) {
            failWith(Fault::notHttp);
            return;
        }
        if (end < 0 || end > maxHeadBytes) {
            if (m_head.size() > maxHeadBytes)
                failWith(Fault::headTooLarge);
            return;
        }
        bytes = bytes.sliced(end - before);
        if (!takeHead(end))
            return;
    }
    if (m_stage == Stage::body)
        feedBody(bytes, body);
}

bool HttpResponseParser::takeHead(qsizetype headBytes)
{
    const QByteArray head = std::exchange(m_head, QByteArray());
    if (!parseHead(QByteArrayView(head).first(headBytes))) {
        failWith(m_status == 0 ? Fault::notHttp : Fault::badHead);
        return false;
    }
    // An interim response: the final one follows on the same connection.
    if (m_status >= 100 && m_status <= 199 && m_status != 101) {
        m_headers.clear();
        m_status = 0;
        m_reason.clear();
        return true;
    }
    m_headDone = true;
    if (!chooseFraming())
        return false;
    if (m_framing == Framing::none || (m_framing == Framing::length && m_lengthLeft == 0))
        m_stage = Stage::complete;
    else
        m_stage = Stage::body;
    return true;
}

bool HttpResponseParser::parseHead(QByteArrayView head)
{
    QByteArrayList lines = head.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // "HTTP/1.1 200 OK": a version, a three-digit status, a reason phrase.
    const QByteArray &statusLine = lines.first();
    const qsizetype space = statusLine.indexOf(' ');
    const QByteArrayView version = QByteArrayView(statusLine).first(qMax<qsizetype>(space, 0));
    if (space < 0 || version.size() != 8 || !isDigit(version[5]) || version[6] != '.' || !isDigit(version[7]))
        return false;
    const QByteArrayView code = QByteArrayView(statusLine)
                                    .sliced(space + 1)
                                    .first(qMin<qsizetype>(3, statusLine.size() - space - 1));
    if (code.size() != 3 || !isDigit(code[0]) || !isDigit(code[1]) || !isDigit(code[2]) || code[0] == '0')
        return false;
    const qsizetype afterCode = space + 4;
    if (afterCode < statusLine.size() && statusLine[afterCode] != ' ')
        return false;
    m_status = code.toInt();
    m_reason = statusLine.mid(afterCode + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            continue;
        // A folded line continues the one before: refused, as a header
        // could hide in it.
        if (line.startsWith(' ') || line.startsWith('\t'))
            return false;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon);
        if (name.contains(' ') || name.contains('\t'))
            return false;
        m_headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return true;
}

bool HttpResponseParser::chooseFraming()
{
    const QByteArrayList transferCodings = listItems(header("Transfer-Encoding"));
    const QByteArrayList contentCodings = listItems(header("Content-Encoding"));
    for (const QByteArray &coding : contentCodings + transferCodings) {
        if (!isIdentityCoding(coding) && coding != "chunked") {
            failWith(Fault::encoded);
            return false;
        }
    }
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::none;
        return true;
    }
    if (transferCodings.last() == "chunked") {
        m_framing = Framing::chunked;
        m_chunks.emplace(maxHeadBytes);
        return true;
    }
    if (!transferCodings.last().isEmpty()) {
        m_framing = Framing::untilClose;
        return true;
    }
    const QByteArray length = header("Content-Length");
    if (length.isEmpty()) {
        m_framing = Framing::untilClose;
        return true;
    }
    // Repeated lengths must agree.
    std::optional<qint64> agreed;
    for (const QByteArray &item : listItems(length)) {
        const bool digitsOnly = !item.isEmpty() && item.size() <= 18
            && std::all_of(item.begin(), item.end(), [](char c) { return isDigit(c); });
        if (!digitsOnly || (agreed && *agreed != item.toLongLong())) {
            failWith(Fault::badHead);
            return false;
        }
        agreed = item.toLongLong();
    }
    m_framing = Framing::length;
    m_lengthLeft = *agreed;
    return true;
}

void HttpResponseParser::feedBody(QByteArrayView bytes, QByteArray &body)
{
    if (bytes.isEmpty())
        return;
    switch (m_framing) {
    case Framing::length: {
        const qsizetype take = qsizetype(qMin<qint64>(m_lengthLeft, bytes.size()));
        body.append(bytes.first(take));
        m_lengthLeft -= take;
        if (m_lengthLeft == 0)
            m_stage = Stage::complete;
        return;
    }
    case Framing::chunked:
        switch (m_chunks->feed(bytes, body)) {
        case ChunkedDecoder::Result::more:
            return;
        case ChunkedDecoder::Result::done:
            m_stage = Stage::complete;
            return;
        case ChunkedDecoder::Result::malformed:
            failWith(Fault::badChunk);
            return;
        }
        return;
    case Framing::untilClose:
        body.append(bytes);
        return;
    case Framing::none:
        return;
    }
}

void HttpResponseParser::finishAtClose()
{
    if (m_stage == Stage::body && m_framing == Framing::untilClose)
        m_stage = Stage::complete;
    else if (m_stage == Stage::head || m_stage == Stage::body)
        failWith(Fault::truncated);
}

void HttpResponseParser::failWith(Fault fault)
{
    m_stage = Stage::failed;
    m_fault = fault;
}

} // namespace korva
