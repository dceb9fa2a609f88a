#include "TestMain.h"

#include "client/EventLine.h"
#include "client/EventLineReader.h"

using korva::EventLine;
using korva::EventLineReader;
using korva::readEventLine;

namespace {

// Feeds `stream` to a fresh reader in reads cut at `cuts` (ascending byte
// offsets) and collects the lines it hands out.
QList<QByteArray> readLines(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    EventLineReader reader;
    QList<QByteArray> lines;
    const auto collect = [&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return true;
    };
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        reader.feed(QByteArrayView(stream).sliced(from, cut - from), collect);
        from = cut;
    }
    reader.feed(QByteArrayView(stream).sliced(from), collect);
    reader.finish(collect);
    return lines;
}

} // namespace

class EventStreamTest : public QObject
{
    Q_OBJECT
private slots:
    void linesEndAtLfCrLfAndCr_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("lines");

        const QByteArray chinese = "data: 你好，世界"; // multi-byte sequences to cut through
        QTest::newRow("LF") << QByteArray(chinese + "\nb\n") << QList<QByteArray>{chinese, "b"};
        QTest::newRow("CR LF") << QByteArray(chinese + "\r\nb\r\n\r\n") << QList<QByteArray>{chinese, "b"};
        QTest::newRow("bare CR") << QByteArray(chinese + "\rb\r\r") << QList<QByteArray>{chinese, "b"};
        QTest::newRow("mixed, blank lines skipped")
            << QByteArray("a\r\n\nb\r\rc\n\r\nd") << QList<QByteArray>{"a", "b", "c", "d"};
        QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "b"};
        QTest::newRow("unterminated last line")
            << QByteArray(": keep-alive\nevent: x\nid: 7\ndata: {\"a\"")
            << QList<QByteArray>{": keep-alive", "event: x", "id: 7", "data: {\"a\""};
        QTest::newRow("invalid UTF-8 kept as bytes")
            << QByteArray("data: \xff\xfe\n\xe4\xbd\n") << QList<QByteArray>{"data: \xff\xfe", "\xe4\xbd"};
    }

    // Whatever the network does to the reads, the lines come out the same.
    void linesEndAtLfCrLfAndCr()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, lines);

        QCOMPARE(readLines(stream, {}), lines);
        for (qsizetype cut = 0; cut <= stream.size(); ++cut)
            QCOMPARE(readLines(stream, {cut}), lines);
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < stream.size(); ++at)
            everyByte.append(at);
        QCOMPARE(readLines(stream, everyByte), lines);
    }

    void stopsWhenTheLineHandlerSaysSo()
    {
        EventLineReader reader;
        QList<QByteArray> lines;
        const EventLineReader::Fed fed = reader.feed("a\nb\nc\n", [&](QByteArrayView line) {
            lines.append(line.toByteArray());
            return line != "b";
        });
        QVERIFY(fed == EventLineReader::Fed::stopped);
        QCOMPARE(lines, (QList<QByteArray>{"a", "b"}));
    }

    // An endless line cannot fill memory: it is refused once it passes the
    // limit, after the lines before it, wherever the reads were cut.
    void aLineOverTheLimitIsRefused()
    {
        const QByteArray stream = "12345678\r\n123456789\nnever handed out\n";
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            EventLineReader reader(8);
            QList<QByteArray> lines;
            const auto collect = [&](QByteArrayView line) {
                lines.append(line.toByteArray());
                return true;
            };
            EventLineReader::Fed fed = reader.feed(QByteArrayView(stream).first(cut), collect);
            if (fed == EventLineReader::Fed::more)
                fed = reader.feed(QByteArrayView(stream).sliced(cut), collect);
            QVERIFY(fed == EventLineReader::Fed::lineTooLong);
            QCOMPARE(lines, QList<QByteArray>{"12345678"});
        }
    }

    void readsOneEventLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("piece");

        const int ignored = int(EventLine::Kind::ignored);
        const int piece = int(EventLine::Kind::piece);
        const int done = int(EventLine::Kind::done);

        QTest::newRow("content") << QByteArray(R"(data: {"choices":[{"delta":{"content":"你"}}]})") << piece
                                 << QStringLiteral("你");
        QTest::newRow("no space after colon")
            << QByteArray(R"(data:{"choices":[{"delta":{"content":" a "}}]})") << piece
            << QStringLiteral(" a ");
        QTest::newRow("tabs and ideographic spaces around the payload")
            << QByteArray("data:\t\xe3\x80\x80{\"choices\":[{\"delta\":{\"content\":\"x\"}}]} \t") << piece
            << QStringLiteral("x");
        QTest::newRow("second choice ignored")
            << QByteArray(R"(data: {"choices":[{"delta":{"content":"1"}},{"delta":{"content":"2"}}]})")
            << piece << QStringLiteral("1");
        QTest::newRow("DONE") << QByteArray("data: [DONE]") << done << QString();
        QTest::newRow("DONE tight") << QByteArray("data:[DONE]") << done << QString();
        QTest::newRow("DONE padded") << QByteArray("data:    [DONE]   ") << done << QString();
        QTest::newRow("DONE lower case") << QByteArray("data: [done]") << ignored << QString();
        QTest::newRow("empty content")
            << QByteArray(R"(data: {"choices":[{"delta":{"content":""}}]})") << ignored << QString();
        QTest::newRow("null content")
            << QByteArray(R"(data: {"choices":[{"delta":{"content":null}}]})") << ignored << QString();
        QTest::newRow("number content")
            << QByteArray(R"(data: {"choices":[{"delta":{"content":5}}]})") << ignored << QString();
        QTest::newRow("role only") << QByteArray(R"(data: {"choices":[{"delta":{"role":"assistant"}}]})")
                                   << ignored << QString();
        QTest::newRow("reasoning only")
            << QByteArray(R"(data: {"choices":[{"delta":{"reasoning_content":"想"}}]})") << ignored
            << QString();
        QTest::newRow("no choices") << QByteArray(R"(data: {"id":"x"})") << ignored << QString();
        QTest::newRow("empty choices") << QByteArray(R"(data: {"choices":[]})") << ignored << QString();
        QTest::newRow("choices with a non-object")
            << QByteArray(R"(data: {"choices":[{"delta":{"content":"a"}},1]})") << ignored << QString();
        QTest::newRow("delta not an object")
            << QByteArray(R"(data: {"choices":[{"delta":"a"}]})") << ignored << QString();
        QTest::newRow("top-level array")
            << QByteArray(R"(data: [{"choices":[{"delta":{"content":"a"}}]}])") << ignored << QString();
        QTest::newRow("invalid JSON") << QByteArray("data: {\"choices\":") << ignored << QString();
        QTest::newRow("invalid UTF-8 outside strings")
            << QByteArray("data: \xff{\"choices\":[{\"delta\":{\"content\":\"a\"}}]}") << ignored
            << QString();
        QTest::newRow("invalid UTF-8 inside the content")
            << QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"a\xff\"}}]}") << piece
            << QStringLiteral("a\uFFFD");
        QTest::newRow("DATA upper case")
            << QByteArray(R"(DATA: {"choices":[{"delta":{"content":"a"}}]})") << ignored << QString();
        QTest::newRow("leading space")
            << QByteArray(R"( data: {"choices":[{"delta":{"content":"a"}}]})") << ignored << QString();
        QTest::newRow("comment") << QByteArray(": keep-alive") << ignored << QString();
        QTest::newRow("event name") << QByteArray("event: message") << ignored << QString();
        QTest::newRow("id") << QByteArray("id: 42") << ignored << QString();
    }

    void readsOneEventLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, kind);
        QFETCH(QString, piece);

        const EventLine event = readEventLine(line);
        QCOMPARE(int(event.kind), kind);
        QCOMPARE(event.piece, piece);
    }
};

KORVA_TEST_MAIN(EventStreamTest)
#include "tst_event_stream.moc"
