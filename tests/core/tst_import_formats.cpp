#include "TestMain.h"

#include "exchange/ImportTimeStamp.h"
#include "exchange/SessionImporter.h"

#include <QFile>

#include <ctime>

using namespace korva;
using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const QString &name)
{
    return QStringLiteral(KORVA_FIXTURES_DIR "/import/") + name;
}

ImportResult importFixture(const QString &name, const QList<Session> &existing = {})
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return SessionImporter::parse(file.readAll(), existing, name);
}

QByteArray failureText(const ImportResult &result)
{
    const auto *failure = std::get_if<ImportFailure>(&result);
    return failure ? failure->errorDescription().toUtf8() : QByteArray();
}

QString instantText(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

// A session as lines: "title|created|updated", then "role|time|text|reasoning".
QStringList transcript(const Session &session)
{
    QStringList lines{session.title + u'|' + instantText(session.createdAt) + u'|'
                      + instantText(session.updatedAt)};
    for (const Message &message : session.messages) {
        lines << rawValue(message.role) + u'|' + instantText(message.createdAt) + u'|'
                     + message.text + u'|' + message.reasoning.value_or(QString());
    }
    return lines;
}

} // namespace

// Exports of the chat services people move from: DeepSeek, ChatGPT (a whole
// export or one conversation), LobeChat and SillyTavern, each recognised from
// what the file holds.
class ImportFormatsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // SillyTavern writes local times; pin a zone without daylight saving.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void recognisesEachExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("parsed");
        QTest::addColumn<qint64>("invalid");
        QTest::addColumn<qint64>("skippedMessages");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("messageCounts");

        // A conversation of only a root is invalid; an answer of only a search is dropped.
        QTest::newRow("DeepSeek") << u"deepseek_export.json"_s << u"DeepSeek 导出（3 个会话）"_s
                                  << qint64(3) << qint64(1) << qint64(1)
                                  << QStringList{u"改过的问题"_s, u"周末去哪儿"_s} << QList<int>{2, 3};
        // Damaged in one conversation (bad syntax) and in another (no tree).
        QTest::newRow("DeepSeek, damaged") << u"deepseek_damaged.json"_s << u"DeepSeek 导出（3 个会话）"_s
                                           << qint64(3) << qint64(2) << qint64(0)
                                           << QStringList{u"好的那个"_s} << QList<int>{2};
        QTest::newRow("ChatGPT") << u"chatgpt_export.json"_s << u"ChatGPT 导出（2 个会话）"_s
                                 << qint64(2) << qint64(0) << qint64(1)
                                 << QStringList{u"春天的诗"_s, u"没有当前节点"_s} << QList<int>{4, 2};
        QTest::newRow("ChatGPT, one conversation")
            << u"chatgpt_single.json"_s << u"ChatGPT 导出（1 个会话）"_s << qint64(1) << qint64(0)
            << qint64(0) << QStringList{u"单个会话"_s} << QList<int>{2};
        // Two topics, and the messages outside any topic of two sessions.
        QTest::newRow("LobeChat") << u"lobechat_export.json"_s << u"LobeChat 导出（4 个话题）"_s
                                  << qint64(4) << qint64(1) << qint64(1)
                                  << QStringList{u"随便问一句，标题从这里来"_s, u"翻译助手"_s, u"你好世界"_s}
                                  << QList<int>{2, 2, 2};
        QTest::newRow("SillyTavern") << u"sillytavern_chat.jsonl"_s << u"SillyTavern 聊天记录（7 条消息）"_s
                                     << qint64(1) << qint64(0) << qint64(1)
                                     << QStringList{u"Seraphina · 2026-08-02"_s} << QList<int>{5};
        // A group chat names its first speaker; without create_date the first message dates it.
        QTest::newRow("SillyTavern, group") << u"sillytavern_group.jsonl"_s << u"SillyTavern 聊天记录（3 条消息）"_s
                                            << qint64(1) << qint64(0) << qint64(0)
                                            << QStringList{u"林间旅人 · 2026-08-03"_s} << QList<int>{3};
    }

    void recognisesEachExport()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(qint64, parsed);
        QFETCH(qint64, invalid);
        QFETCH(qint64, skippedMessages);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, messageCounts);

        const ImportResult result = importFixture(file);
        QVERIFY2(std::holds_alternative<ImportSummary>(result), failureText(result));
        const ImportSummary &summary = std::get<ImportSummary>(result);
        QCOMPARE(summary.format, format);
        QCOMPARE(summary.parsedSessions, parsed);
        QCOMPARE(summary.skippedInvalid, invalid);
        QCOMPARE(summary.skippedMessages, skippedMessages);
        QCOMPARE(summary.skippedDuplicates, qint64(0));
        QStringList foundTitles;
        QList<int> counts;
        for (const Session &session : summary.imported) {
            foundTitles << session.title;
            counts << int(session.messages.size());
        }
        QCOMPARE(foundTitles, titles);
        QCOMPARE(counts, messageCounts);

        // A second import of the same file over the first finds only twins.
        const ImportResult second = importFixture(file, summary.imported);
        QVERIFY2(std::holds_alternative<ImportSummary>(second), failureText(second));
        const ImportSummary &again = std::get<ImportSummary>(second);
        QVERIFY(again.imported.isEmpty());
        QCOMPARE(again.skippedDuplicates, qint64(summary.imported.size()));
    }

    // Which branch is read, what becomes text and reasoning, and the times.
    void readsTheShownConversation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("lines");

        // The leaf inserted last wins over the older answer; reasoning is the
        // thinking, searches are no text; times keep offset and fraction.
        QTest::newRow("DeepSeek, regenerated answer") << u"deepseek_export.json"_s << 1 << QStringList{
            u"周末去哪儿|2025-03-01T01:00:00.000Z|2025-03-01T01:02:30.250Z"_s,
            u"user|2025-03-01T01:00:01.500Z|周末去哪儿？\n\n最好近一点。|"_s,
            u"assistant|2025-03-01T01:01:00.123Z|去香山爬山。|先看天气。\n\n再看路程。"_s,
            u"user|2025-03-01T01:02:00.000Z|好|"_s,
        };
        QTest::newRow("DeepSeek, edited question") << u"deepseek_export.json"_s << 0 << QStringList{
            u"改过的问题|2025-03-02T02:00:00.000Z|2025-03-02T02:01:05.000Z"_s,
            u"user|2025-03-02T02:01:00.000Z|改过的问题|"_s,
            u"assistant|2025-03-02T02:01:05.000Z|新的回答|"_s,
        };
        // current_node wins over a later leaf; the hidden system message, the
        // recap, the code and tool nodes and the image are left out; the
        // thoughts are the reasoning of the answer after them.
        QTest::newRow("ChatGPT, current node") << u"chatgpt_export.json"_s << 0 << QStringList{
            u"春天的诗|2024-05-01T08:30:00.500Z|2024-05-01T08:31:40.250Z"_s,
            u"user|2024-05-01T08:30:01.000Z|写一首关于春天的诗|"_s,
            u"assistant|2024-05-01T08:30:10.000Z|春风又绿江南岸，\n明月何时照我还。|构思\n想想春天的意象。\n\n押韵\n选 an 韵。"_s,
            u"user|2024-05-01T08:30:20.000Z|这张图里是什么？|"_s,
            u"assistant|2024-05-01T08:30:40.000Z|图里是一只猫。|"_s,
        };
        // Without current_node the latest leaf, not the last child; a message
        // without a time takes the conversation's.
        QTest::newRow("ChatGPT, latest leaf") << u"chatgpt_export.json"_s << 1 << QStringList{
            u"没有当前节点|2024-04-24T23:06:40.000Z|2024-04-24T23:08:30.000Z"_s,
            u"user|2024-04-24T23:06:40.000Z|问题甲|"_s,
            u"assistant|2024-04-24T23:08:30.000Z|回答一|"_s,
        };
        QTest::newRow("ChatGPT, one conversation") << u"chatgpt_single.json"_s << 0 << QStringList{
            u"单个会话|2024-05-06T12:53:20.750Z|2024-05-06T12:53:40.000Z"_s,
            u"user|2024-05-06T12:53:21.000Z|今天北京天气怎么样|"_s,
            u"assistant|2024-05-06T12:53:30.000Z|北京今天晴。|"_s,
        };
        // In time order; tool, system and thread messages left out.
        QTest::newRow("LobeChat, topic") << u"lobechat_export.json"_s << 2 << QStringList{
            u"你好世界|2024-05-18T02:40:00.000Z|2024-05-18T02:40:05.000Z"_s,
            u"user|2024-05-18T02:40:00.000Z|把“你好，世界。”翻成英文|"_s,
            u"assistant|2024-05-18T02:40:05.000Z|Hello, world.|逐字翻译即可。"_s,
        };
        QTest::newRow("LobeChat, outside any topic") << u"lobechat_export.json"_s << 1 << QStringList{
            u"翻译助手|2024-05-19T06:26:40.000Z|2024-05-19T06:26:43.000Z"_s,
            u"user|2024-05-19T06:26:40.000Z|默认话题里的问题|"_s,
            u"assistant|2024-05-19T06:26:42.000Z|默认话题里的回答|"_s,
        };
        // The shown swipe and its reasoning; system lines left out; an
        // unreadable date takes the chat's.
        QTest::newRow("SillyTavern") << u"sillytavern_chat.jsonl"_s << 0 << QStringList{
            u"Seraphina · 2026-08-02|2026-08-02T00:05:11.120Z|2026-08-02T01:10:05.000Z"_s,
            u"assistant|2026-08-02T00:05:00.000Z|*她抬起头* 你醒了。|"_s,
            u"user|2026-08-02T00:06:30.250Z|这是哪里？|"_s,
            u"assistant|2026-08-02T00:07:00.000Z|林中的小屋。|她要解释所在之处。"_s,
            u"user|2026-08-02T01:10:05.000Z|谢谢你。|"_s,
            u"assistant|2026-08-02T00:05:11.120Z|不客气。|"_s,
        };
    }

    void readsTheShownConversation()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(QStringList, lines);
        const ImportResult result = importFixture(file);
        QVERIFY2(std::holds_alternative<ImportSummary>(result), failureText(result));
        const ImportSummary &summary = std::get<ImportSummary>(result);
        QVERIFY(index < summary.imported.size());
        QCOMPARE(transcript(summary.imported.at(index)), lines);
    }

    // The forms SillyTavern has written its dates in, local ones in Shanghai.
    void readsChatLogTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("instant");
        QTest::newRow("month name, am") << u"August 2, 2026 8:05am"_s << u"2026-08-02T00:05:00.000Z"_s;
        QTest::newRow("short month, PM") << u"Aug 2, 2026 8:05 PM"_s << u"2026-08-02T12:05:00.000Z"_s;
        QTest::newRow("midnight") << u"August 2, 2026 12:15am"_s << u"2026-08-01T16:15:00.000Z"_s;
        QTest::newRow("24-hour") << u"July 20, 2023 21:02"_s << u"2023-07-20T13:02:00.000Z"_s;
        QTest::newRow("humanized") << u"2026-8-2 @08h 05m 11s 120ms"_s << u"2026-08-02T00:05:11.120Z"_s;
        QTest::newRow("humanized, tight") << u"2026-8-2@09h10m05s"_s << u"2026-08-02T01:10:05.000Z"_s;
        QTest::newRow("internet date-time") << u"2026-08-02T00:07:00.000Z"_s << u"2026-08-02T00:07:00.000Z"_s;
        QTest::newRow("milliseconds") << u"1785629220000"_s << u"2026-08-02T00:07:00.000Z"_s;
        for (const QString &unreadable : {u"not a date"_s, u"August 32, 2026 8:05am"_s,
                                          u"2026-8-2 @25h 00m 00s"_s, u"Smarch 2, 2026"_s,
                                          u"August 2, 2026 13:05pm"_s})
            QTest::newRow(qPrintable(unreadable)) << unreadable << QString();
    }

    void readsChatLogTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        const auto read = importing::instantFromChatLogText(text);
        QCOMPARE(read ? instantText(*read) : QString(), instant);
    }
};

KORVA_TEST_MAIN(ImportFormatsTest)
#include "tst_import_formats.moc"
