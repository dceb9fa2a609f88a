#include "TestMain.h"

#include "platform/json/CompactText.h"
#include "platform/json/ContainerPieces.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace korva;

class JsonTest : public QObject
{
    Q_OBJECT
private slots:
    void stringsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes and backslashes") << u"他说：\"走\\吧\"，\\\\"_qs;
        QString controls;
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c);
        controls += QChar(0x7F);
        QTest::newRow("every control character") << controls;
        QTest::newRow("Chinese and emoji") << u"你好，世界！👋🏽 Ünïcödé"_qs;
        QTest::newRow("line separators and slash") << u"a\u2028b\u2029c/d</script>"_qs;
        QTest::newRow("long mixed run") << QString(u"abc中文\n"_qs).repeated(5000);
        QTest::newRow("Chinese runs against other widths")
            << QString(u"春眠不觉晓é处处闻啼鸟👋夜来风雨声ü"_qs).repeated(200) + u"花落知多少"_qs;
    }

    void stringsRoundTrip()
    {
        QFETCH(QString, text);
        for (json::Style style : {json::Style::compact, json::Style::pretty}) {
            json::Writer out(style);
            out.beginArray();
            out.string(text);
            out.utf8String(text.toStdString());
            out.endArray();
            const QByteArray written = out.take();
            // No raw control bytes, and non-ASCII stays UTF-8 rather than \u escapes.
            for (char byte : written)
                QVERIFY(static_cast<unsigned char>(byte) >= 0x20 || byte == '\n');
            QVERIFY(!written.contains("\\u4f60"));
            // Another parser agrees with the text.
            QCOMPARE(QJsonDocument::fromJson(written)[0].toString(), text);

            const json::Document document = json::Document::parse(written);
            const json::Array array = document.root().toArray();
            QCOMPARE(array.size(), 2);
            for (const json::Value value : array)
                QCOMPARE(value.toString(), text);
        }
    }

    void loneSurrogatesBecomeReplacementCharacters()
    {
        json::Writer out;
        out.string(QStringView(u"a\xD800"
                               u"b\xDC00"));
        const QByteArray written = out.take();
        QCOMPARE(written,
                 QByteArray("\"a\xEF\xBF\xBD"
                            "b\xEF\xBF\xBD\""));
    }

    void prettyAndCompactLayout()
    {
        const auto write = [](json::Writer &out) {
            out.beginObject();
            out.key("a");
            out.integer(-9007199254740993);
            out.key("b");
            out.beginArray();
            out.boolean(true);
            out.null();
            out.number(0.8);
            out.beginObject();
            out.endObject();
            out.endArray();
            out.key("c");
            out.beginArray();
            out.endArray();
            out.key("d");
            out.uuid(QUuid(u"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"_qs));
            out.key("e");
            out.dateTime(QDateTime::fromMSecsSinceEpoch(1741944605999, Qt::UTC));
            out.endObject();
        };
        json::Writer pretty(json::Style::pretty);
        write(pretty);
        QCOMPARE(pretty.take(), QByteArray(R"({
  "a": -9007199254740993,
  "b": [
    true,
    null,
    0.8,
    {}
  ],
  "c": [],
  "d": "6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
  "e": "2025-03-14T09:30:05Z"
})"));
        json::Writer compact;
        write(compact);
        const QByteArray text = compact.take();
        QCOMPARE(
            text,
            QByteArray(
                R"({"a":-9007199254740993,"b":[true,null,0.8,{}],"c":[],"d":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","e":"2025-03-14T09:30:05Z"})"));

        // A writer can be reused after take().
        write(compact);
        QCOMPARE(compact.take(), text);
    }

    // Text squeezed to its compact form and laid out again by a pretty
    // writer, at the top or inside other containers, is what the writer
    // gives for the same values written one by one.
    void compactTextIsLaidOutAgainAsWritten()
    {
        const std::function<void(json::Writer &)> values[] = {
            [](json::Writer &out) {
                out.beginObject();
                out.key("a");
                out.beginArray();
                out.integer(-12);
                out.number(0.5);
                out.boolean(false);
                out.null();
                out.beginObject();
                out.endObject();
                out.beginArray();
                out.endArray();
                out.endArray();
                out.key("b");
                out.beginObject();
                out.key("c d");
                out.beginArray();
                out.beginArray();
                out.string(u"深"_qs);
                out.endArray();
                out.endArray();
                out.endObject();
                out.endObject();
            },
            // Brackets, commas, colons, quotes, backslashes and spaces inside strings.
            [](json::Writer &out) {
                out.beginArray();
                out.string(u"{\"a\": [1, 2]}, \\\"引号\\ \n\t"_qs);
                out.utf8String("\\");
                out.string(u" : , ] } "_qs);
                out.endArray();
            },
            [](json::Writer &out) {
                out.beginArray();
                out.endArray();
            },
        };
        for (const auto &write : values) {
            json::Writer pretty(json::Style::pretty);
            write(pretty);
            QByteArray text = pretty.take();
            json::Writer compact;
            write(compact);
            const QByteArray expectedCompact = compact.take();
            text.truncate(qsizetype(json::compactJson(text.data(), text.constData(), size_t(text.size()))));
            QCOMPARE(text, expectedCompact);

            const auto nest = [](json::Writer &out, const std::function<void(json::Writer &)> &inner) {
                out.beginArray();
                out.beginObject();
                out.key("k");
                inner(out);
                out.endObject();
                inner(out);
                out.endArray();
            };
            for (const json::Style style : {json::Style::pretty, json::Style::compact}) {
                json::Writer direct(style);
                nest(direct, write);
                json::Writer again(style);
                nest(again, [&](json::Writer &out) {
                    out.verbatimCompact(std::string_view(text.constData(), size_t(text.size())));
                });
                QCOMPARE(again.take(), direct.take());
            }
        }
    }

    // A writer that hands its text on as it goes gives, joined, exactly the
    // text of one that keeps it whole, whatever the piece size, while it
    // never holds much more than a piece: a string, or verbatim text
    // longer than a piece, is the most it holds at once.
    void textHandedOnInPiecesJoinsToTheWhole_data()
    {
        QTest::addColumn<int>("pieceBytes");
        QTest::addColumn<int>("style");
        for (const int bytes : {1, 7, 64, 4096}) {
            QTest::addRow("%d bytes, compact", bytes) << bytes << int(json::Style::compact);
            QTest::addRow("%d bytes, pretty", bytes) << bytes << int(json::Style::pretty);
        }
    }

    void textHandedOnInPiecesJoinsToTheWhole()
    {
        QFETCH(int, pieceBytes);
        QFETCH(int, style);
        const QString longText
            = QString(3000, QChar(u'秋')) + QStringLiteral("\n\"\\") + QString(500, QChar(u'a'));
        const auto write = [&](json::Writer &out) {
            out.beginArray();
            for (int i = 0; i < 20; ++i) {
                out.beginObject();
                out.key("n");
                out.integer(i);
                out.key("text");
                out.string(i % 5 == 0 ? QStringView(longText) : QStringView(u"短"));
                out.key("kept");
                out.verbatim(
                    i % 7 == 0 ? std::string_view(R"([1,2,3,"a long kept text, longer than a small piece"])")
                               : std::string_view("[]"));
                out.endObject();
            }
            out.endArray();
        };
        json::Writer whole{json::Style(style)};
        write(whole);
        const QByteArray expected = whole.take();

        QByteArray joined;
        qsizetype largestPiece = 0;
        json::Writer pieces(
            json::Style(style),
            [&](QByteArrayView piece) {
                QVERIFY(!piece.isEmpty());
                joined += piece;
                largestPiece = std::max(largestPiece, piece.size());
            },
            pieceBytes);
        write(pieces);
        pieces.flush();
        QCOMPARE(joined, expected);
        QVERIFY(largestPiece <= std::max<qsizetype>(pieceBytes, longText.size() * 6 + 2));
        // Nothing is left over once flushed.
        pieces.flush();
        QCOMPARE(joined.size(), expected.size());
    }

    void numbersRoundTrip()
    {
        for (double number : {0.8, 0.1 + 0.2, -0.0, 1e300, 5e-324, 2048.0}) {
            json::Writer out;
            out.number(number);
            const json::Document document = json::Document::parse(out.take());
            QCOMPARE(document.root().toDouble(), number);
        }
        json::Writer out;
        QVERIFY_THROWS_EXCEPTION(json::EncodeError, out.number(std::numeric_limits<double>::infinity()));
    }

    void readerChecksTypes()
    {
        const json::Document document = json::Document::parse(
            R"({"s":"x","i":9223372036854775807,"big":18446744073709551615,"f":2.5,"b":false,"n":null,"a":[1],"o":{}})");
        const json::Object root = document.root().toObject();
        QCOMPARE(root.size(), 8);
        QCOMPARE(root.at("i").toInt(), std::numeric_limits<qint64>::max());
        QVERIFY(root.at("i").isInteger());
        QVERIFY(!root.at("f").isInteger());
        QCOMPARE(root.at("f").toDouble(), 2.5);
        QCOMPARE(root.at("b").toBool(), false);
        QVERIFY(root.at("n").isNull());
        QCOMPARE(root.at("a").toArray().size(), 1);
        QCOMPARE(root.at("o").toObject().size(), 0);
        QVERIFY(!root.find("missing"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("missing"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("big").toInt());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("f").toInt());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("s").toInt());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("i").toString());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("n").toBool());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("a").toObject());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("o").toArray());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, root.at("b").toDouble());
    }

    void malformedTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n");
        QTest::newRow("truncated") << QByteArray(R"([{"a":1})");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("two documents") << QByteArray("{} {}");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xC3\x28\"]");
        QTest::newRow("lone surrogate escape") << QByteArray(R"(["\ud800"])");
        QTest::newRow("NUL inside a string") << QByteArray("[\"a\0b\"]", 7);
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("deep nesting") << QByteArray(5000, '[') + QByteArray(5000, ']');
    }

    void malformedTextIsRefused()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::Document::parse(text));
    }

    void cutsContainersIntoPieces_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("pieces"); // members as key=value

        QTest::newRow("empty array") << QByteArray(" [ ] ") << QStringList();
        QTest::newRow("brackets inside strings and nested values")
            << QByteArray("[1, \"a,]\" ,{\"b\":[1,{\"c\":\"}]\"}]},true,[[]]]")
            << QStringList{u"1"_qs, u"\"a,]\""_qs, u"{\"b\":[1,{\"c\":\"}]\"}]}"_qs, u"true"_qs, u"[[]]"_qs};
        QTest::newRow("escaped quotes and backslashes")
            << QByteArray("[\"a\\\"]\", \"b\\\\\", \"c\\\\\\\"d\"]")
            << QStringList{u"\"a\\\"]\""_qs, u"\"b\\\\\""_qs, u"\"c\\\\\\\"d\""_qs};
        QTest::newRow("object") << QByteArray("\n{\"k\" : [1,2] ,\t\"x\\\"y\":\"中\"}\r\n")
                                << QStringList{u"\"k\"=[1,2]"_qs, u"\"x\\\"y\"=\"中\""_qs};
        QTest::newRow("empty object") << QByteArray("{}") << QStringList();
    }

    void cutsContainersIntoPieces()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, pieces);
        const std::string_view view(text.constData(), size_t(text.size()));
        const auto asText
            = [](std::string_view piece) { return QString::fromUtf8(piece.data(), qsizetype(piece.size())); };
        QStringList cut;
        if (json::leadingCharacter(view) == '[') {
            for (const std::string_view element : json::arrayElementTexts(view))
                cut << asText(element);
        } else {
            for (const json::MemberText &member : json::objectMemberTexts(view))
                cut << asText(member.key) + u'=' + asText(member.value);
        }
        QCOMPARE(cut, pieces);
    }

    void refusesWhatLiesBetweenThePieces_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not a container") << QByteArray("1");
        QTest::newRow("unterminated string") << QByteArray("[\"a\\\"]");
        QTest::newRow("unclosed") << QByteArray(R"([{"a":[1]})");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("content after") << QByteArray("[1] 2");
        QTest::newRow("key not a string") << QByteArray("{a:1}");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("member without value") << QByteArray(R"({"a":})");
    }

    void refusesWhatLiesBetweenThePieces()
    {
        QFETCH(QByteArray, text);
        const std::string_view view(text.constData(), size_t(text.size()));
        if (text.startsWith('{'))
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::objectMemberTexts(view));
        else
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::arrayElementTexts(view));
    }

    // A text stripped of its layout a piece at a time, where it lies, parses
    // as the text did, and what did not parse still does not, wherever the
    // pieces are cut.
    void layoutIsStrippedInPiecesWithoutChangingWhatParses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("pretty object")
            << QByteArray("{\n  \"a\" : [ 1, 2.5 ,\n true ],\n  \"b\": {\"c\" : null}\n}\n");
        QTest::newRow("strings with quotes, backslashes and spaces")
            << QByteArray("[ \"a \\\" ] b\" , \"\\\\\" ,\"\\\\\\\"\", \"  中 文  \" ]");
        QTest::newRow("two numbers") << QByteArray("[1 2]");
        QTest::newRow("two strings") << QByteArray("[\"a\" \"b\"]");
        QTest::newRow("a word cut by a space") << QByteArray("[tr ue]");
        QTest::newRow("value after a string") << QByteArray("{\"a\" 1}");
        QTest::newRow("unterminated string") << QByteArray("[\"a\\\"]  ");
    }

    void layoutIsStrippedInPiecesWithoutChangingWhatParses()
    {
        QFETCH(QByteArray, text);
        const auto parses = [](const QByteArray &json) {
            try {
                json::Document::parse(json);
                return true;
            } catch (const json::DecodeError &) {
                return false;
            }
        };
        const auto compact = [](QByteArray json) {
            json.resize(qsizetype(json::compactJson(json.data(), json.constData(), size_t(json.size()))));
            return json;
        };
        QByteArray whole;
        for (qsizetype piece = 1; piece <= text.size(); ++piece) {
            QByteArray buffer = text;
            json::LayoutStripper stripper;
            qsizetype kept = 0;
            for (qsizetype at = 0; at < text.size(); at += piece) {
                const qsizetype length = std::min(piece, text.size() - at);
                // Each piece lies right after what is kept so far, as a file read into one buffer.
                std::memmove(buffer.data() + kept, text.constData() + at, size_t(length));
                kept += qsizetype(
                    stripper.feed(buffer.data() + kept, buffer.constData() + kept, size_t(length)));
            }
            buffer.truncate(kept);
            if (piece == 1)
                whole = buffer;
            QCOMPARE(buffer, whole);
        }
        QCOMPARE(parses(whole), parses(text));
        if (parses(text))
            QCOMPARE(compact(whole), compact(text));
        QVERIFY(whole.size() <= text.size());
    }

    // The head of a file that may end anywhere after its first element.
    void findsTheFirstElementInTheHeadOfAnArray_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("element"); // "-": none (an empty array)
        QTest::addColumn<bool>("whole"); // false: the head does not hold it all
        QTest::newRow("cut after the first")
            << QByteArray("[\n  {\"a\":\"}\"},\n  {\"b\":") << u"{\"a\":\"}\"}"_qs << true;
        QTest::newRow("ends on its bracket")
            << QByteArray(" [{\"a\":[1,{}]}") << u"{\"a\":[1,{}]}"_qs << true;
        QTest::newRow("string with brackets") << QByteArray("[\"]\\\"[\" ") << u"\"]\\\"[\""_qs << true;
        QTest::newRow("empty array") << QByteArray("\n[ ]") << u"-"_qs << true;
        QTest::newRow("cut inside it") << QByteArray("[{\"a\":\"}") << QString() << false;
        QTest::newRow("cut inside a number") << QByteArray("[12") << QString() << false;
        QTest::newRow("only the bracket") << QByteArray("[  ") << QString() << false;
        QTest::newRow("not an array") << QByteArray("{\"a\":1}") << QString() << false;
        QTest::newRow("nothing") << QByteArray() << QString() << false;
    }

    void findsTheFirstElementInTheHeadOfAnArray()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, element);
        QFETCH(bool, whole);
        const std::string_view view(head.constData(), size_t(head.size()));
        if (!whole) {
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::firstArrayElementText(view));
            return;
        }
        const std::optional<std::string_view> found = json::firstArrayElementText(view);
        QCOMPARE(found ? QString::fromUtf8(found->data(), qsizetype(found->size())) : u"-"_qs, element);
    }

    void readsTextWithAndWithoutSpareCapacity()
    {
        // A view over exactly-sized foreign memory must not be read past its end.
        static const char raw[] = R"({"k":"值"})";
        const QByteArray tight = QByteArray::fromRawData(raw, qsizetype(sizeof raw - 1));
        const json::Document document = json::Document::parse(tight);
        QCOMPARE(document.root().toObject().at("k").toString(), u"值"_qs);

        QByteArray roomy = "[\"值\"]";
        roomy.reserve(roomy.size() + json::Document::paddingBytes);
        const json::Document second = json::Document::parse(roomy);
        QCOMPARE((*second.root().toArray().begin()).toString(), u"值"_qs);
    }

    void readsFiles()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"a.json"_qs);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::Document::fromFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"名字":"小明"})");
        file.close();
        const json::Document document = json::Document::fromFile(path);
        QCOMPARE(document.root().toObject().at("名字").toString(), u"小明"_qs);
        // Values stay valid when the document is moved.
        json::Document moved = std::move(const_cast<json::Document &>(document));
        QCOMPARE(moved.root().toObject().at("名字").toString(), u"小明"_qs);
    }
};

KORVA_TEST_MAIN(JsonTest)
#include "tst_json.moc"
