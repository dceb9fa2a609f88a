#include "TestMain.h"

#include "client/HttpRequestWriter.h"
#include "client/HttpResponseParser.h"

using korva::HttpHeaders;
using korva::HttpResponseParser;
using Fault = HttpResponseParser::Fault;

Q_DECLARE_METATYPE(HttpResponseParser::Fault)

namespace {

struct Parsed
{
    HttpResponseParser::Stage stage;
    Fault fault;
    int status;
    QByteArray body;
};

// Feeds `response` in reads cut at `cuts` (ascending offsets), then, when
// `closed`, tells the parser that the connection closed.
Parsed parse(const QByteArray &response, const QList<qsizetype> &cuts, bool closed)
{
    HttpResponseParser parser;
    QByteArray body;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        parser.feed(QByteArrayView(response).sliced(from, cut - from), body);
        from = cut;
    }
    parser.feed(QByteArrayView(response).sliced(from), body);
    if (closed)
        parser.finishAtClose();
    return {parser.stage(), parser.fault(), parser.status(), body};
}

// The ways a response may be cut into reads: whole, at each single place
// and byte by byte (large responses at a few places only).
QList<QList<qsizetype>> cutsOf(qsizetype size)
{
    QList<QList<qsizetype>> ways{{}};
    const qsizetype step = size > 4096 ? size / 13 : 1;
    QList<qsizetype> everyStep;
    for (qsizetype at = 1; at < size; at += step) {
        ways.append(QList<qsizetype>{at});
        everyStep.append(at);
    }
    ways.append(everyStep);
    return ways;
}

const QByteArray ok = "HTTP/1.1 200 OK\r\n";
const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

} // namespace

class HttpResponseTest : public QObject
{
    Q_OBJECT
private slots:
    void readsWhateverTheReadsAre_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("closed"); // the connection closes after the bytes
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status"); // of a response read to its end
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("content length, bytes after it ignored")
            << ok + "Content-Length: 5\r\n\r\nhelloEXTRA" << false << Fault::none << 200
            << QByteArray("hello");
        QTest::newRow("content length, closed early")
            << ok + "Content-Length: 10\r\n\r\nhello" << true << Fault::truncated << 0 << QByteArray();
        QTest::newRow("lengths that agree") << ok + "Content-Length: 2\r\nContent-length: 2, 2\r\n\r\nok"
                                            << false << Fault::none << 200 << QByteArray("ok");
        QTest::newRow("lengths that disagree") << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok"
                                               << false << Fault::badHead << 0 << QByteArray();
        QTest::newRow("negative length") << ok + "Content-Length: -1\r\n\r\n"
                                         << false << Fault::badHead << 0 << QByteArray();
        QTest::newRow("length past 64 bits") << ok + "Content-Length: 99999999999999999999\r\n\r\n"
                                             << false << Fault::badHead << 0 << QByteArray();
        QTest::newRow("until close") << ok + "Connection: close\r\n\r\ndata: a\n\n"
                                     << true << Fault::none << 200 << QByteArray("data: a\n\n");
        QTest::newRow("until close, still open")
            << ok + "\r\nabc" << false << Fault::none << 0 << QByteArray("abc");
        QTest::newRow("chunked with extensions and trailers")
            << chunked + "5;name=value\r\nhello\r\n6 ; x=\"a;b\"\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"
            << false << Fault::none << 200 << QByteArray("hello world");
        QTest::newRow("chunked, upper case and leading zeros")
            << chunked + "000A\r\n0123456789\r\n0000\r\n\r\n"
            << false << Fault::none << 200 << QByteArray("0123456789");
        QTest::newRow("chunked, bare LF") << chunked + "2\nab\n0\n\n"
                                          << false << Fault::none << 200 << QByteArray("ab");
        QTest::newRow("chunked wins over a length")
            << ok + "Content-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n"
            << false << Fault::none << 200 << QByteArray("x");
        QTest::newRow("chunk longer than its size") << chunked + "3\r\nhello\r\n0\r\n\r\n"
                                                    << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("chunk shorter than its size, closed")
            << chunked + "a\r\nhello" << true << Fault::truncated << 0 << QByteArray();
        QTest::newRow("chunk size past 60 bits") << chunked + "1000000000000000\r\n"
                                                 << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("chunk size at 60 bits")
            << chunked + "0FFFFFFFFFFFFFFF\r\nab" << false << Fault::none << 0 << QByteArray("ab");
        QTest::newRow("chunk size not hex") << chunked + "zz\r\nab\r\n"
                                            << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("chunk size empty") << chunked + "\r\n"
                                          << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("endless chunk size line")
            << chunked + "5;" + QByteArray(70 * 1024, 'x') << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("endless trailers")
            << chunked + "0\r\n" + QByteArray(40 * 1024, 'x') + "\r\n" + QByteArray(40 * 1024, 'y') + "\r\n"
            << false << Fault::badChunk << 0 << QByteArray();
        QTest::newRow("chunked, closed before the last chunk") << chunked
                + "1\r\nx\r\n" << true << Fault::truncated << 0 << QByteArray();
        QTest::newRow("head just under the limit")
            << ok + "X: " + QByteArray(64 * 1024 - 60, 'a') + "\r\nContent-Length: 1\r\n\r\nz" << false
            << Fault::none << 200 << QByteArray("z");
        QTest::newRow("head too large")
            << ok + "X: " + QByteArray(70 * 1024, 'a') << false << Fault::headTooLarge << 0 << QByteArray();
        QTest::newRow("garbage status line")
            << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false << Fault::notHttp << 0 << QByteArray();
        QTest::newRow("garbage, never a line end")
            << QByteArray(70 * 1024, 'g') << false << Fault::notHttp << 0 << QByteArray();
        QTest::newRow("status of four digits")
            << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << false << Fault::notHttp << 0 << QByteArray();
        QTest::newRow("status without reason") << QByteArray("HTTP/1.0 404\nContent-Length: 2\n\nno") << false
                                               << Fault::none << 404 << QByteArray("no");
        QTest::newRow("folded header") << ok + "X: a\r\n  folded\r\n\r\n"
                                       << false << Fault::badHead << 0 << QByteArray();
        QTest::newRow("header without colon") << ok + "no colon here\r\n\r\n"
                                              << false << Fault::badHead << 0 << QByteArray();
        QTest::newRow("interim response skipped")
            << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok" << false << Fault::none
            << 200 << QByteArray("ok");
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << Fault::none
                                    << 204 << QByteArray();
        QTest::newRow("compressed") << ok + "Content-Encoding: gzip\r\n\r\n\x1f\x8b" << false
                                    << Fault::encoded << 0 << QByteArray();
        QTest::newRow("closed before a byte")
            << QByteArray() << true << Fault::truncated << 0 << QByteArray();
        QTest::newRow("closed inside the head")
            << ok + "Content-Le" << true << Fault::truncated << 0 << QByteArray();
    }

    // Every way of cutting the bytes into reads gives the same response.
    void readsWhateverTheReadsAre()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, closed);
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        for (const QList<qsizetype> &cuts : cutsOf(response.size())) {
            const Parsed parsed = parse(response, cuts, closed);
            const QByteArray where = "fault " + QByteArray::number(int(parsed.fault)) + ", cut at "
                + QByteArray::number(cuts.value(0, -1)) + ", " + QByteArray::number(cuts.size()) + " cuts";
            QVERIFY2(parsed.fault == fault, where.constData());
            if (fault != Fault::none)
                continue;
            QVERIFY2(parsed.body == body, where.constData());
            if (status != 0) {
                QVERIFY2(parsed.stage == HttpResponseParser::Stage::complete, where.constData());
                QCOMPARE(parsed.status, status);
            } else {
                QVERIFY2(parsed.stage == HttpResponseParser::Stage::body, where.constData());
            }
        }
    }

    void headersAreKeptAsSent()
    {
        HttpResponseParser parser;
        QByteArray body;
        parser.feed(ok + "Content-Type: text/event-stream \r\nX-A: 1\r\nx-a: 2\r\n\r\n", body);
        QCOMPARE(parser.header("content-type"), "text/event-stream");
        QCOMPARE(parser.header("X-A"), "1, 2");
        QCOMPARE(parser.header("Location"), QByteArray());
        QCOMPARE(parser.reason(), "OK");
    }

    void requestHead_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<HttpHeaders>("headers");
        QTest::addColumn<qsizetype>("bodyBytes");
        QTest::addColumn<QByteArray>("head");
        const QByteArray tail = "Connection: close\r\nAccept-Encoding: identity\r\n\r\n";
        QTest::newRow("post") << QByteArray("POST") << "http://127.0.0.1:8080/v1/chat/completions"
                              << HttpHeaders{{"Authorization", "Bearer k"}} << qsizetype(12)
                              << "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
                                 "Authorization: Bearer k\r\nContent-Length: 12\r\n"
                + tail;
        QTest::newRow("get without path, with query")
            << QByteArray("GET") << "https://example.com?a=b%20c" << HttpHeaders{} << qsizetype(0)
            << "GET /?a=b%20c HTTP/1.1\r\nHost: example.com\r\n" + tail;
        QTest::newRow("IPv6 host") << QByteArray("GET") << "http://[::1]:81/x" << HttpHeaders{}
                                   << qsizetype(0) << "GET /x HTTP/1.1\r\nHost: [::1]:81\r\n" + tail;
        QTest::newRow("a header with a line break is left out")
            << QByteArray("POST") << "http://h/p"
            << HttpHeaders{{"Authorization", "Bearer a\r\nX-Injected: 1"},
                           {"Content-Type", "application/json"}}
            << qsizetype(0)
            << "POST /p HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nContent-Length: 0\r\n"
                + tail;
    }

    void requestHead()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(HttpHeaders, headers);
        QFETCH(qsizetype, bodyBytes);
        QFETCH(QByteArray, head);
        QCOMPARE(korva::httpRequestHead(method, QUrl(url), headers, bodyBytes), head);
    }
};

KORVA_TEST_MAIN(HttpResponseTest)
#include "tst_http_response.moc"
