#pragma once

#include "client/ChunkedDecoder.h"
#include "client/HttpRequestWriter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace korva {

// Reads one HTTP/1.1 response as its bytes arrive: the status line and the
// header block (at most maxHeadBytes; interim 1xx responses are skipped),
// then the body as the head frames it (chunked, Content-Length, or until the
// connection closes), handing out the body's decoded bytes. Bytes after the
// end of the response are ignored.
class HttpResponseParser
{
public:
    static constexpr qsizetype maxHeadBytes = 64 * 1024;

    enum class Stage {
        head, // the head is still arriving
        body,
        complete,
        failed,
    };

    enum class Fault {
        none,
        notHttp, // the reply does not begin with an HTTP status line
        headTooLarge,
        badHead, // a header line or the body's framing cannot be read
        badChunk, // the chunked body broke its framing
        encoded, // the body comes compressed (or otherwise coded), which was not asked for
        truncated, // the connection closed before the response ended
    };

    // Appends the body bytes of `bytes` to `body`; the head is ready once
    // stage() has left `head`.
    void feed(QByteArrayView bytes, QByteArray &body);
    // The connection closed: a body that runs until then is complete,
    // anything else unfinished is truncated.
    void finishAtClose();

    Stage stage() const { return m_stage; }
    Fault fault() const { return m_fault; }
    // True when not a single byte arrived before the close.
    bool closedBeforeAnyByte() const { return m_fault == Fault::truncated && !m_anyByte; }

    // The final response's head has been read, even when its body failed.
    bool hasHead() const { return m_headDone; }
    int status() const { return m_status; }
    const QByteArray &reason() const { return m_reason; }
    // In the order received; names as sent.
    const HttpHeaders &headers() const { return m_headers; }
    // The values of every header of that name (any case), joined by ", ".
    QByteArray header(QByteArrayView name) const;

private:
    enum class Framing {
        none,
        length,
        chunked,
        untilClose,
    };

    // Takes the first `headBytes` collected, the whole head; false when
    // reading stops there.
    bool takeHead(qsizetype headBytes);
    bool parseHead(QByteArrayView head);
    bool chooseFraming();
    void feedBody(QByteArrayView bytes, QByteArray &body);
    void failWith(Fault fault);

    Stage m_stage = Stage::head;
    Fault m_fault = Fault::none;
    bool m_anyByte = false;
    bool m_headDone = false;
    QByteArray m_head;
    int m_status = 0;
    QByteArray m_reason;
    HttpHeaders m_headers;
    Framing m_framing = Framing::none;
    qint64 m_lengthLeft = 0;
    std::optional<ChunkedDecoder> m_chunks;
};

} // namespace korva
