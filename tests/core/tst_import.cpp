#include "TestMain.h"

#include "exchange/ImportTimeStamp.h"
#include "exchange/SessionImporter.h"
#include "exchange/StableId.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <ctime>
#include <numeric>
#include <sys/stat.h>

using namespace korva;
using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, which reads better inside C++ strings.
QByteArray jsonText(const char *singleQuoted)
{
    return QByteArray(singleQuoted).replace('\'', '"');
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(KORVA_FIXTURES_DIR "/import/") + name;
}

QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The summary of a successful import; a failure fails the running test.
ImportSummary summaryOf(const ImportResult &result)
{
    if (const auto *summary = std::get_if<ImportSummary>(&result))
        return *summary;
    QTest::qFail(qPrintable(u"import failed: "_s + std::get<ImportFailure>(result).errorDescription()),
                 __FILE__, __LINE__);
    return {};
}

ImportFailure failureOf(const ImportResult &result)
{
    if (const auto *failure = std::get_if<ImportFailure>(&result))
        return *failure;
    QTest::qFail("import succeeded where it should fail", __FILE__, __LINE__);
    return {};
}

ImportSummary importBytes(const QByteArray &json, const QList<Session> &existing = {})
{
    return summaryOf(SessionImporter::parse(json, existing, u"t.json"_s));
}

QDateTime utc(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

QStringList titlesOf(const ImportSummary &summary)
{
    QStringList titles;
    for (const Session &session : summary.imported)
        titles << session.title;
    return titles;
}

QStringList textsOf(const Session &session)
{
    QStringList texts;
    for (const Message &message : session.messages)
        texts << message.text;
    return texts;
}

QList<Role> rolesOf(const Session &session)
{
    QList<Role> roles;
    for (const Message &message : session.messages)
        roles << message.role;
    return roles;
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
        lines << rawValue(message.role) + u'|' + instantText(message.createdAt) + u'|' + message.text + u'|'
                + message.reasoning.value_or(QString());
    }
    return lines;
}

// A file of exactly size bytes that holds one titled session.
void writeImportOfSize(const QString &path, qint64 size)
{
    const QByteArray head = jsonText("{'sessions':[{'title':'大文件'}],'pad':'");
    const QByteArray tail = "\"}";
    QByteArray bytes = head;
    bytes.append(QByteArray(size - head.size() - tail.size(), 'x'));
    bytes.append(tail);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), size);
}

} // namespace

class ImportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Local-time patterns are read in the device's zone; pin one without
        // daylight saving.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void recognisesEachShape_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("parsed");
        QTest::addColumn<qint64>("invalid");
        QTest::addColumn<qint64>("skippedMessages");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("messageCounts");

        QTest::newRow("root array") << u"root_array.json"_s << u"根数组（4 个会话对象）"_s << qint64(4)
                                    << qint64(1) << qint64(2)
                                    << QStringList{u"42"_s, u"周报"_s,
                                                   u"这是第一个问题，它比十八个字还要长很"_s}
                                    << QList<int>{0, 2, 2};
        QTest::newRow("sessions with nested messages")
            << u"sessions_nested.json"_s << u"sessions 嵌套 messages"_s << qint64(2) << qint64(0) << qint64(0)
            << QStringList{u"第三章草稿"_s, u"查资料"_s} << QList<int>{3, 1};
        QTest::newRow("sessions and flat messages")
            << u"sessions_flat.json"_s << u"sessions + messages 平铺数组"_s << qint64(2) << qint64(0)
            << qint64(0) << QStringList{u"第二"_s, u"第一"_s} << QList<int>{1, 2};
        QTest::newRow("flat messages with session ids")
            << u"flat_grouped.json"_s << u"只有 messages 平铺数组（按 session_id 分组）"_s << qint64(2)
            << qint64(0) << qint64(0) << QStringList{u"问二"_s, u"问一"_s} << QList<int>{1, 2};
        QTest::newRow("flat messages without session ids")
            << u"flat_ungrouped.json"_s << u"只有 messages 平铺数组（按 session_id 分组）"_s << qint64(1)
            << qint64(0) << qint64(0) << QStringList{u"导入的会话"_s} << QList<int>{2};
        QTest::newRow("message tree")
            << u"message_tree.json"_s << u"根数组（2 个会话对象）"_s << qint64(2) << qint64(0) << qint64(2)
            << QStringList{u"树形会话"_s, u"没有当前节点"_s} << QList<int>{2, 2};

        // Exports of the chat services people move from.
        // A conversation of only a root is invalid; an answer of only a search is dropped.
        QTest::newRow("DeepSeek") << u"deepseek_export.json"_s << u"DeepSeek 导出（3 个会话）"_s << qint64(3)
                                  << qint64(1) << qint64(1) << QStringList{u"改过的问题"_s, u"周末去哪儿"_s}
                                  << QList<int>{2, 3};
        // Damaged in one conversation (bad syntax) and in another (no tree).
        QTest::newRow("DeepSeek, damaged")
            << u"deepseek_damaged.json"_s << u"DeepSeek 导出（3 个会话）"_s << qint64(3) << qint64(2)
            << qint64(0) << QStringList{u"好的那个"_s} << QList<int>{2};
        QTest::newRow("ChatGPT") << u"chatgpt_export.json"_s << u"ChatGPT 导出（2 个会话）"_s << qint64(2)
                                 << qint64(0) << qint64(1) << QStringList{u"春天的诗"_s, u"没有当前节点"_s}
                                 << QList<int>{4, 2};
        QTest::newRow("ChatGPT, one conversation")
            << u"chatgpt_single.json"_s << u"ChatGPT 导出（1 个会话）"_s << qint64(1) << qint64(0)
            << qint64(0) << QStringList{u"单个会话"_s} << QList<int>{2};
        // Two topics, and the messages outside any topic of two sessions.
        QTest::newRow("LobeChat") << u"lobechat_export.json"_s << u"LobeChat 导出（4 个话题）"_s << qint64(4)
                                  << qint64(1) << qint64(1)
                                  << QStringList{u"随便问一句，标题从这里来"_s, u"翻译助手"_s, u"你好世界"_s}
                                  << QList<int>{2, 2, 2};
        QTest::newRow("SillyTavern") << u"sillytavern_chat.jsonl"_s << u"SillyTavern 聊天记录（7 条消息）"_s
                                     << qint64(1) << qint64(0) << qint64(1)
                                     << QStringList{u"Seraphina · 2026-08-02"_s} << QList<int>{5};
        // A group chat names its first speaker; without create_date the first message dates it.
        QTest::newRow("SillyTavern, group")
            << u"sillytavern_group.jsonl"_s << u"SillyTavern 聊天记录（3 条消息）"_s << qint64(1) << qint64(0)
            << qint64(0) << QStringList{u"林间旅人 · 2026-08-03"_s} << QList<int>{3};
    }

    void recognisesEachShape()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(qint64, parsed);
        QFETCH(qint64, invalid);
        QFETCH(qint64, skippedMessages);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, messageCounts);

        const ImportSummary summary
            = summaryOf(SessionImporter::parse(QUrl::fromLocalFile(fixturePath(file)), {}));
        QCOMPARE(summary.format, format);
        QCOMPARE(summary.sourceName, file);
        QCOMPARE(summary.parsedSessions, parsed);
        QCOMPARE(summary.skippedInvalid, invalid);
        QCOMPARE(summary.skippedMessages, skippedMessages);
        QCOMPARE(summary.skippedDuplicates, qint64(0));
        QCOMPARE(titlesOf(summary), titles);
        QList<int> counts;
        for (const Session &session : summary.imported)
            counts << int(session.messages.size());
        QCOMPARE(counts, messageCounts);
        QCOMPARE(summary.messageCount(), std::accumulate(counts.begin(), counts.end(), qint64(0)));
        QCOMPARE(summary.hasAnything(), !titles.isEmpty());
    }

    void importingTheSameFileTwiceGivesOnlyDuplicates_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file :
             {"root_array.json", "sessions_nested.json", "sessions_flat.json", "flat_grouped.json",
              "flat_ungrouped.json", "message_tree.json", "deepseek_export.json", "deepseek_damaged.json",
              "chatgpt_export.json", "chatgpt_single.json", "lobechat_export.json", "sillytavern_chat.jsonl",
              "sillytavern_group.jsonl"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void importingTheSameFileTwiceGivesOnlyDuplicates()
    {
        QFETCH(QString, file);
        const QByteArray bytes = fixture(file);
        const ImportSummary first = summaryOf(SessionImporter::parse(bytes, {}, file));
        QVERIFY(first.hasAnything());

        const ImportSummary second = summaryOf(SessionImporter::parse(bytes, first.imported, file));
        QVERIFY(second.imported.isEmpty());
        QCOMPARE(second.skippedDuplicates, qint64(first.imported.size()));
        QCOMPARE(second.skippedInvalid, first.skippedInvalid);

        // Identifiers come from the file alone.
        const ImportSummary again = summaryOf(SessionImporter::parse(bytes, {}, file));
        QCOMPARE(again.imported.size(), first.imported.size());
        for (qsizetype i = 0; i < first.imported.size(); ++i) {
            QCOMPARE(again.imported[i].id, first.imported[i].id);
            for (qsizetype j = 0; j < first.imported[i].messages.size(); ++j)
                QCOMPARE(again.imported[i].messages[j].id, first.imported[i].messages[j].id);
        }
    }

    void mapsFieldsOfARootArray()
    {
        const ImportSummary summary = importBytes(fixture(u"root_array.json"_s));
        QCOMPARE(summary.imported.size(), 3);

        const Session weekly = summary.imported[1];
        // A UUID id is kept as it stands (upper-cased as every UUID text of ours).
        QCOMPARE(platform::uuidText(weekly.id), u"2F1C0D7E-8B9A-4C3D-9E8F-0A1B2C3D4E5F"_s);
        QCOMPARE(weekly.mode, WritingMode::expert);
        QCOMPARE(weekly.createdAt, utc(1710408605000));
        QCOMPARE(weekly.updatedAt, utc(1710496800000));
        QCOMPARE(rolesOf(weekly), (QList<Role>{Role::user, Role::assistant}));
        // Milliseconds and seconds of the same instant are the same instant.
        QCOMPARE(weekly.messages[0].createdAt, weekly.createdAt);
        QCOMPARE(weekly.messages[1].reasoning, std::optional<QString>(u"先打招呼"_s));
        QCOMPARE(weekly.messages[0].reasoning, std::nullopt);
        QVERIFY(weekly.messages[0].attachments.isEmpty());
        QCOMPARE(weekly.messages[1].id,
                 SessionImporter::stableID(u"2F1C0D7E-8B9A-4C3D-9E8F-0A1B2C3D4E5F#1#assistant"));

        const Session numbered = summary.imported[2];
        // The number 123 stands for the text "123".
        QCOMPARE(numbered.id, SessionImporter::stableID(u"123"));
        QCOMPARE(numbered.mode, WritingMode::deep);
        QCOMPARE(numbered.createdAt, local(2024, 3, 10, 8, 0));
        QCOMPARE(numbered.updatedAt, numbered.createdAt);
        // An assistant message may be empty; positions count dropped messages too.
        QCOMPARE(textsOf(numbered),
                 (QStringList{u"这是第一个问题，它比十八个字还要长很多很多"_s, QString()}));
        QCOMPARE(numbered.messages[0].id,
                 SessionImporter::stableID(platform::uuidText(numbered.id) + u"#0#Human"_s));

        // Without an id the key is the source name and the position in the file.
        QCOMPARE(summary.imported[0].id, SessionImporter::stableID(u"t.json#2"));
        QCOMPARE(summary.imported[0].mode, WritingMode::normal);
    }

    void mapsFieldsOfNestedSessions()
    {
        const ImportSummary summary = importBytes(fixture(u"sessions_nested.json"_s));
        QCOMPARE(summary.imported.size(), 2);

        const Session draft = summary.imported[0];
        QCOMPARE(draft.id, SessionImporter::stableID(u"novel-7"));
        QCOMPARE(draft.mode, WritingMode::normal);
        QCOMPARE(draft.createdAt, utc(1714552215250));
        QCOMPARE(draft.updatedAt, utc(1714611600000));
        // Sorted by time; the system message without one takes the session's.
        QCOMPARE(textsOf(draft), (QStringList{u"你是编辑"_s, u"好的"_s, u"帮我润色"_s}));
        QCOMPARE(rolesOf(draft), (QList<Role>{Role::system, Role::assistant, Role::user}));
        QCOMPARE(draft.messages[1].reasoning, std::nullopt);

        const Session search = summary.imported[1];
        QCOMPARE(search.mode, WritingMode::search);
        QCOMPARE(search.createdAt, utc(1714552215000));
        QCOMPARE(search.updatedAt, search.createdAt);
    }

    void readsTheMainThreadOfAMessageTree()
    {
        const ImportSummary summary = importBytes(fixture(u"message_tree.json"_s));
        QCOMPARE(summary.imported.size(), 2);

        const Session current = summary.imported[0];
        // From current_node up: the older branch and the tool call drop out.
        QCOMPARE(textsOf(current), (QStringList{u"第一段\n第二段"_s, u"新回答"_s}));
        QCOMPARE(rolesOf(current), (QList<Role>{Role::user, Role::assistant}));
        QCOMPARE(current.createdAt, utc(1714552215250));
        QCOMPARE(current.updatedAt, utc(1714552300000));
        QCOMPARE(current.messages[1].createdAt, utc(1714552230000));

        // Without current_node: the last child at every step.
        const Session lastChild = summary.imported[1];
        QCOMPARE(textsOf(lastChild), (QStringList{u"分支乙"_s, u"乙的回答"_s}));
        QCOMPARE(lastChild.createdAt, utc(1714000000000));
    }

    void flatMessagesAreGroupedAndOrdered()
    {
        const ImportSummary flat = importBytes(fixture(u"sessions_flat.json"_s));
        // sort_index decides within the group.
        QCOMPARE(textsOf(flat.imported[1]), (QStringList{u"先答"_s, u"后问"_s}));
        QCOMPARE(flat.imported[1].id, SessionImporter::stableID(u"c1"));

        const ImportSummary grouped = importBytes(fixture(u"flat_grouped.json"_s));
        const Session first = grouped.imported[1];
        QCOMPARE(first.id, SessionImporter::stableID(u"g1"));
        QCOMPARE(first.createdAt, local(2024, 5, 1, 8, 30, 15));
        QCOMPARE(first.updatedAt, local(2024, 5, 1, 8, 31));
        QCOMPARE(grouped.imported[0].createdAt, local(2024, 5, 3));

        // The only session object takes the only group even without a matching id.
        const ImportSummary single
            = importBytes(jsonText("{'sessions':[{'title':'单个'}],"
                                   "'messages':[{'session_id':'x','role':'user','content':'甲'}]}"));
        QCOMPARE(textsOf(single.imported[0]), QStringList{u"甲"_s});
    }

    void ordersMessagesInAGroup_data()
    {
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("no times, no positions: file order") << QByteArray(jsonText(
            "[{'sid':1,'role':'user','content':'a'},{'sid':1,'role':'user','content':'b'},"
            "{'sid':1,'role':'user','content':'c'}]")) << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("positions first")
            << QByteArray(jsonText("[{'sid':1,'role':'user','content':'a','order':3},"
                                   "{'sid':1,'role':'user','content':'b','index':'1'},"
                                   "{'sid':1,'role':'user','content':'c','sortIndex':2}]"))
            << QStringList{u"b"_s, u"c"_s, u"a"_s};
        // "abc" settles the position as none: the later "index" is not tried.
        QTest::newRow("a text position that is no number") << QByteArray(
            jsonText("[{'sid':1,'role':'user','content':'c','index':1,'time':30},"
                     "{'sid':1,'role':'user','content':'b','sort_index':'abc','index':2,'time':10}]"))
                                                           << QStringList{u"b"_s, u"c"_s};
        QTest::newRow("missing time counts as earliest")
            << QByteArray(jsonText("[{'sid':1,'role':'user','content':'a','time':20},"
                                   "{'sid':1,'role':'user','content':'b'}]"))
            << QStringList{u"b"_s, u"a"_s};
    }

    void ordersMessagesInAGroup()
    {
        QFETCH(QByteArray, messages);
        QFETCH(QStringList, texts);
        messages.replace("\"sid\"", "\"session_id\"");
        const ImportSummary summary = importBytes("{\"messages\":" + messages + "}");
        QCOMPARE(summary.imported.size(), 1);
        QStringList order;
        // Group order shows in the message ids (position j); the final list
        // is sorted by time again, so read the ids back.
        for (qsizetype j = 0; j < texts.size(); ++j) {
            for (const Message &message : summary.imported[0].messages) {
                if (message.id
                    == SessionImporter::stableID(platform::uuidText(summary.imported[0].id) + u'#'
                                                 + QString::number(j) + u"#user"_s))
                    order << message.text;
            }
        }
        QCOMPARE(order, texts);
    }

    void sessionsComeNewestFirst()
    {
        const ImportSummary summary = importBytes(jsonText("["
                                                           "{'title':'旧','updated_at':100},"
                                                           "{'title':'同一刻甲','updated_at':200},"
                                                           "{'title':'新','updated_at':300},"
                                                           "{'title':'同一刻乙','updated_at':200}]"));
        QCOMPARE(titlesOf(summary), (QStringList{u"新"_s, u"同一刻甲"_s, u"同一刻乙"_s, u"旧"_s}));
    }

    void duplicatesAreFoundByIdAndByFingerprint()
    {
        // Same title, creation second and message count: the later one is a twin.
        const ImportSummary twins = importBytes(
            jsonText("["
                     "{'id':'a','title':'周报','created_at':90.2,'messages':[{'role':'user','content':'x'}]},"
                     "{'id':'b','title':'周报','created_at':90.7,'messages':[{'role':'user','content':'y'}]},"
                     "{'id':'c','title':'周报','created_at':91,'messages':[{'role':'user','content':'y'}]},"
                     "{'id':'a','title':'别的','messages':[]}]"));
        QCOMPARE(titlesOf(twins), (QStringList{u"周报"_s, u"周报"_s}));
        QCOMPARE(twins.skippedDuplicates, qint64(2));

        // A session the user already has under another id.
        const Session mine(QUuid::createUuid(), u"周报"_s,
                           {Message(QUuid::createUuid(), Role::user, u"z"_s, utc(0), {}, {})},
                           WritingMode::normal, utc(90999), utc(90999));
        const ImportSummary known = importBytes(
            jsonText(
                "[{'id':'d','title':'周报','created_at':90,'messages':[{'role':'user','content':'q'}]}]"),
            {mine});
        QVERIFY(known.imported.isEmpty());
        QCOMPARE(known.skippedDuplicates, qint64(1));
    }

    // A long file is mapped in parts at once: twins split between parts and
    // empty entries are told as in one pass, the earlier twin kept.
    void aLongFileCountsTwinsAndEmptyEntriesAcrossItsParts()
    {
        QByteArray json = "[";
        const auto entry = [&json](const QByteArray &id, int n) {
            json += "{\"id\":\"" + id + "\",\"title\":\"t" + QByteArray::number(n) + "\",\"created_at\":"
                + QByteArray::number(1000 + n) + ",\"messages\":[{\"role\":\"user\",\"content\":\"m\"}]},";
        };
        for (int n = 0; n < 20; ++n)
            json += "{\"id\":\"x" + QByteArray::number(n) + "\",\"title\":\"\",\"messages\":[]},";
        for (int n = 0; n < 150; ++n)
            entry("c" + QByteArray::number(n), n);
        for (int n = 0; n < 150; ++n)
            entry("d" + QByteArray::number(n), n);
        json.chop(1);
        json += "]";
        const ImportSummary summary = importBytes(json);
        QCOMPARE(summary.parsedSessions, qint64(320));
        QCOMPARE(summary.skippedInvalid, qint64(20));
        QCOMPARE(summary.skippedDuplicates, qint64(150));
        QCOMPARE(summary.imported.size(), 150);
        QSet<QUuid> kept;
        for (const Session &session : summary.imported)
            kept.insert(session.id);
        for (int n = 0; n < 150; ++n)
            QVERIFY(kept.contains(SessionImporter::stableID(u"c"_s + QString::number(n))));
    }

    void titlesCountUserPerceivedCharacters_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QString>("title");

        const QString sixtyOne = QString(u"家"_s).repeated(61);
        QTest::newRow("long title cut to 60")
            << (jsonText("{'title':'") + sixtyOne.toUtf8() + jsonText("'}")) << sixtyOne.left(60);
        const QString family = u"👨‍👩‍👧"_s;
        QTest::newRow("emoji sequences count once") << (jsonText("{'messages':[{'role':'user','content':'")
                                                        + family.repeated(20).toUtf8() + jsonText("'}]}"))
                                                    << family.repeated(18);
        QTest::newRow("first user message, trimmed") << QByteArray(jsonText(
            "{'messages':[{'role':'assistant','content':'先说'},{'role':'user','content':'  短问题\\n'}]}"))
                                                     << u"短问题"_s;
        // The first user message is blank: the display title is empty, and
        // the kept messages give the title instead.
        QTest::newRow("blank first user message") << QByteArray(
            jsonText("{'messages':[{'role':'user','content':' '},{'role':'user','content':'第二句'}]}"))
                                                  << u"第二句"_s;
        QTest::newRow("title wins over messages")
            << QByteArray(jsonText("{'name':'  名字  ','messages':[{'role':'user','content':'问'}]}"))
            << u"名字"_s;
    }

    void titlesCountUserPerceivedCharacters()
    {
        QFETCH(QByteArray, session);
        QFETCH(QString, title);
        const ImportSummary summary = importBytes("[" + session + "]");
        QCOMPARE(summary.imported.size(), 1);
        QCOMPARE(summary.imported[0].title, title);
    }

    void readsTimeStamps_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("instant"); // invalid: none, the import time stands in

        const QDateTime none;
        QTest::newRow("seconds") << QByteArray("1714552215") << utc(1714552215000);
        QTest::newRow("milliseconds") << QByteArray("1714552215250") << utc(1714552215250);
        QTest::newRow("fractional seconds") << QByteArray("1714552215.25") << utc(1714552215250);
        QTest::newRow("1e11 is still seconds") << QByteArray("100000000000") << utc(100000000000000);
        QTest::newRow("zero") << QByteArray("0") << none;
        QTest::newRow("negative") << QByteArray("-5") << none;
        QTest::newRow("numeric text") << QByteArray(jsonText("' 1714552215 '")) << utc(1714552215000);
        QTest::newRow("numeric text, ms") << QByteArray(jsonText("'1714552215250'")) << utc(1714552215250);
        QTest::newRow("iso with fraction")
            << QByteArray(jsonText("'2024-05-01T08:30:15.250Z'")) << utc(1714552215250);
        QTest::newRow("iso with long fraction")
            << QByteArray(jsonText("'2024-05-01T08:30:15.1239Z'")) << utc(1714552215123);
        QTest::newRow("iso") << QByteArray(jsonText("'2024-05-01T08:30:15Z'")) << utc(1714552215000);
        QTest::newRow("iso with offset")
            << QByteArray(jsonText("'2024-05-01T16:30:15+08:00'")) << utc(1714552215000);
        QTest::newRow("local seconds") << QByteArray(jsonText("'2024-05-01 16:30:15'")) << utc(1714552215000);
        QTest::newRow("local minutes") << QByteArray(jsonText("'2024-05-01 16:30'")) << utc(1714552200000);
        QTest::newRow("local day") << QByteArray(jsonText("'2024-05-01'")) << utc(1714492800000);
        QTest::newRow("no such day") << QByteArray(jsonText("'2024-02-30'")) << none;
        QTest::newRow("words") << QByteArray(jsonText("'yesterday'")) << none;
        QTest::newRow("blank") << QByteArray(jsonText("'   '")) << none;
        QTest::newRow("zero text") << QByteArray(jsonText("'0'")) << none;
        QTest::newRow("infinity text") << QByteArray(jsonText("'1e400'")) << none;
        QTest::newRow("beyond year 9999") << QByteArray("99999999999999999") << none;
        QTest::newRow("null") << QByteArray("null") << none;
        QTest::newRow("object") << QByteArray(jsonText("{'t':1}")) << none;
    }

    void readsTimeStamps()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, instant);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const ImportSummary summary = importBytes(jsonText("[{'title':'t','created_at':") + value + "}]");
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(summary.imported.size(), 1);
        const QDateTime created = summary.imported[0].createdAt;
        if (instant.isValid()) {
            QCOMPARE(created, instant);
        } else {
            QVERIFY2(created >= before && created <= after, qPrintable(created.toString(Qt::ISODateWithMs)));
        }
    }

    void mapsRoleWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("role"); // -1: dropped

        const int dropped = -1;
        const QList<std::pair<const char *, Role>> known = {
            {"user", Role::user},           {"Human", Role::user},           {"我", Role::user},
            {"ASSISTANT", Role::assistant}, {"ai", Role::assistant},         {"Model", Role::assistant},
            {"bot", Role::assistant},       {"GPT", Role::assistant},        {"助手", Role::assistant},
            {"system", Role::system},       {"System_Prompt", Role::system}, {"系统", Role::system},
        };
        for (const auto &[word, role] : known)
            QTest::newRow(word) << ('"' + QByteArray(word) + '"') << int(role);
        QTest::newRow("tool") << QByteArray(jsonText("'tool'")) << dropped;
        QTest::newRow("padded") << QByteArray(jsonText("' user '")) << int(Role::user);
        QTest::newRow("blank") << QByteArray(jsonText("'  '")) << dropped;
        QTest::newRow("number") << QByteArray("1") << dropped;
    }

    void mapsRoleWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(int, role);
        const ImportSummary summary
            = importBytes("[{\"title\":\"t\",\"messages\":[{\"role\":" + word + ",\"content\":\"x\"}]}]");
        QCOMPARE(summary.imported.size(), 1);
        if (role < 0) {
            QVERIFY(summary.imported[0].messages.isEmpty());
            QCOMPARE(summary.skippedMessages, qint64(1));
        } else {
            QCOMPARE(summary.imported[0].messages.size(), 1);
            QCOMPARE(int(summary.imported[0].messages[0].role), role);
        }
    }

    void emptyTextsDropExceptForTheAssistant()
    {
        const ImportSummary summary
            = importBytes(jsonText("[{'title':'t','messages':["
                                   "{'role':'assistant','content':''},{'role':'user','content':'   '},"
                                   "{'role':'system','content':'\\n'},{'role':'assistant'}]}]"));
        QCOMPARE(textsOf(summary.imported[0]), (QStringList{QString(), QString()}));
        QCOMPARE(summary.skippedMessages, qint64(2));
    }

    void mapsModeWords_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<WritingMode>("mode");

        const QList<std::pair<const char *, WritingMode>> words = {
            {"novel", WritingMode::normal},  {"Normal", WritingMode::normal},
            {"chat", WritingMode::normal},   {"tavern", WritingMode::expert},
            {"expert", WritingMode::expert}, {"RolePlay", WritingMode::expert},
            {"deep", WritingMode::deep},     {"thinking", WritingMode::deep},
            {"reasoner", WritingMode::deep}, {"SEARCH", WritingMode::search},
            {"poetry", WritingMode::normal},
        };
        for (const auto &[word, mode] : words)
            QTest::newRow(word) << (jsonText("'mode':'") + QByteArray(word) + '"') << mode;
        QTest::newRow("type key") << QByteArray(jsonText("'type':'search'")) << WritingMode::search;
        QTest::newRow("none") << QByteArray(jsonText("'other':'search'")) << WritingMode::normal;
    }

    void mapsModeWords()
    {
        QFETCH(QByteArray, field);
        QFETCH(WritingMode, mode);
        const ImportSummary summary = importBytes(jsonText("[{'title':'t',") + field + "}]");
        QCOMPARE(summary.imported.size(), 1);
        QCOMPARE(summary.imported[0].mode, mode);
    }

    void derivesStableIds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");

        // Worked out independently of this code base.
        QTest::newRow("number text") << u"123"_s << u"456FC218-1822-44DB-A9D6-8F377532F34A"_s;
        QTest::newRow("source and position") << u"chat.json#3"_s << u"3984032E-75DF-418B-BDB7-9D5F41CCA79A"_s;
        QTest::newRow("empty") << QString() << u"CBF29CE4-8422-4325-AA2A-169E036C9F3A"_s;
        QTest::newRow("chinese") << u"会话"_s << u"3DF4EB3B-ABAB-452F-B585-C52563E26936"_s;
        QTest::newRow("uuid kept") << u"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"_s
                                   << u"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s;
        QTest::newRow("braced uuid hashed")
            << u"{9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d}"_s
            << platform::uuidText(SessionImporter::stableID(u"{9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d}"));
    }

    void derivesStableIds()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        const QUuid result = SessionImporter::stableID(key);
        QCOMPARE(platform::uuidText(result), id);
        if (!key.startsWith(u'{'))
            return;
        QVERIFY(result != QUuid::fromString(key));
        QCOMPARE(result.version(), QUuid::Random);
        QCOMPARE(result.variant(), QUuid::DCE);
    }

    void failsWithTheDocumentedTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");

        QTest::newRow("empty") << QByteArray() << u"这个文件是空的，没有可解析的内容"_s;
        QTest::newRow("number") << QByteArray("42")
                                << u"JSON 能读，但里面没找到会话结构：根既不是对象也不是数组"_s;
        QTest::newRow("values only") << QByteArray(jsonText("[1, 'a', null, [{}]]"))
                                     << u"JSON 能读，但里面没找到会话结构：根数组里都是值，不是会话对象"_s;
        QTest::newRow("empty array") << QByteArray("[]")
                                     << u"JSON 能读，但里面没找到会话结构：根数组里都是值，不是会话对象"_s;
        QTest::newRow("unknown keys")
            << QByteArray(jsonText("{'version': 2, 'data': 1}"))
            << u"JSON 能读，但里面没找到会话结构：顶层字段是 data、version，没有 sessions / conversations / messages"_s;
        QTest::newRow("eight keys, first six sorted")
            << QByteArray(jsonText("{'h':1,'g':1,'f':1,'e':1,'d':1,'c':1,'b':1,'a':1}"))
            << u"JSON 能读，但里面没找到会话结构：顶层字段是 a、b、c、d、e、f，没有 sessions / conversations / messages"_s;
        QTest::newRow("empty session list")
            << QByteArray(jsonText("{'sessions': []}"))
            << u"JSON 能读，但里面没找到会话结构：认出来的条目数：sessions 0 / messages 0"_s;
        // The first array decides even when it holds no objects.
        QTest::newRow("first session list wins")
            << QByteArray(jsonText("{'sessions': [1], 'chats': [{'title':'x'}], 'messages': [2]}"))
            << u"JSON 能读，但里面没找到会话结构：认出来的条目数：sessions 0 / messages 0"_s;
        QTest::newRow("one space") << QByteArray(" ")
                                   << u"这个文件不是合法 JSON：第 1 行第 2 列附近：这里不是合法的值"_s;
        QTest::newRow("missing comma")
            << QByteArray("{\n  \"a\": 1\n  \"b\": 2\n}")
            << u"这个文件不是合法 JSON：第 3 行第 4 列附近：对象没有正常结束，缺少逗号或 }"_s;
        QTest::newRow("unterminated string")
            << QByteArray("[\"会话") << u"这个文件不是合法 JSON：第 1 行第 5 列附近：字符串缺少结尾的引号"_s;
    }

    void failsWithTheDocumentedTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        const ImportFailure failure = failureOf(SessionImporter::parse(bytes, {}, u"t.json"_s));
        QCOMPARE(failure.errorDescription(), description);
    }

    void skipsAUtf8ByteOrderMark()
    {
        const ImportSummary summary = importBytes("\xEF\xBB\xBF" + jsonText("[{'title':'带签名'}]"));
        QCOMPARE(titlesOf(summary), QStringList{u"带签名"_s});
        QCOMPARE(failureOf(SessionImporter::parse("\xEF\xBB\xBF", {}, u"t.json"_s)), ImportFailure::empty());
    }

    void describesEveryFailure()
    {
        QCOMPARE(ImportFailure::unreadable(u"a.json"_s).errorDescription(),
                 u"读不了「a.json」，文件可能已被移动，或者系统没给访问权限"_s);
        QCOMPARE(ImportFailure::tooLarge(u"a.json"_s, 43515904).errorDescription(),
                 u"「a.json」有 41.5 MB，超过单个导入文件 40 MB 的上限，先拆小再导入"_s);
        QCOMPARE(ImportFailure::notJSON(u"细节"_s).errorDescription(), u"这个文件不是合法 JSON：细节"_s);
        QCOMPARE(ImportFailure::noSessions(u"细节"_s).errorDescription(),
                 u"JSON 能读，但里面没找到会话结构：细节"_s);
        QCOMPARE(ImportFailure::empty().errorDescription(), u"这个文件是空的，没有可解析的内容"_s);
    }

    void refusesFilesOverFortyMegabytes()
    {
        QTemporaryDir dir;
        const QString exact = dir.filePath(u"exact.json"_s);
        writeImportOfSize(exact, SessionImporter::maxBytes);
        const ImportSummary summary = summaryOf(SessionImporter::parse(QUrl::fromLocalFile(exact), {}));
        QCOMPARE(titlesOf(summary), QStringList{u"大文件"_s});
        QCOMPARE(summary.sourceName, u"exact.json"_s);

        const QString over = dir.filePath(u"over.json"_s);
        writeImportOfSize(over, SessionImporter::maxBytes + 1);
        const ImportFailure failure = failureOf(SessionImporter::parse(QUrl::fromLocalFile(over), {}));
        QCOMPARE(failure, ImportFailure::tooLarge(u"over.json"_s, SessionImporter::maxBytes + 1));
        QCOMPARE(failure.errorDescription(),
                 u"「over.json」有 40.0 MB，超过单个导入文件 40 MB 的上限，先拆小再导入"_s);
    }

    void refusesAHugeFileWithoutReadingIt()
    {
        // 2 GB of holes: reading it in would take 2 GB of memory.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"huge.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(2) << 30));
        file.close();
        const ImportFailure failure
            = failureOf(SessionImporter::parse(QUrl::fromLocalFile(path), {}, u"导出.json"_s));
        QCOMPARE(failure.errorDescription(),
                 u"「导出.json」有 2048.0 MB，超过单个导入文件 40 MB 的上限，先拆小再导入"_s);
    }

    void unreadableFilesNameTheFile()
    {
        QTemporaryDir dir;
        const QUrl missing = QUrl::fromLocalFile(dir.filePath(u"missing.json"_s));
        QCOMPARE(failureOf(SessionImporter::parse(missing, {})),
                 ImportFailure::unreadable(u"missing.json"_s));
        QVERIFY(QDir(dir.path()).mkdir(u"folder.json"_s));
        const QUrl folder = QUrl::fromLocalFile(dir.filePath(u"folder.json"_s));
        QCOMPARE(failureOf(SessionImporter::parse(folder, {})), ImportFailure::unreadable(u"folder.json"_s));
        QCOMPARE(failureOf(SessionImporter::parse(QUrl(u"https://example.com/a.json"_s), {})),
                 ImportFailure::unreadable(u"a.json"_s));
        // A named pipe would block a reader until someone writes to it.
        const QString pipe = dir.filePath(u"pipe.json"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QCOMPARE(failureOf(SessionImporter::parse(QUrl::fromLocalFile(pipe), {})),
                 ImportFailure::unreadable(u"pipe.json"_s));
    }

    void hostileFilesNeverCrash_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure"); // -1: imports what it can
        QTest::addColumn<int>("imported");

        const int imports = -1;
        QTest::newRow("nesting 100000 deep")
            << (QByteArray(100000, '[') + QByteArray(100000, ']')) << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("objects nesting deep") << (QByteArray("{\"sessions\":") + QByteArray(100000, '['))
                                              << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("number beyond double") << QByteArray(jsonText("[{'title':'t','created_at':1e400}]"))
                                              << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("invalid utf-8")
            << QByteArray("[{\"title\":\"\xff\xfe\xc0\"}]") << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("lone surrogate escape")
            << QByteArray(jsonText("[{'title':'\\ud800'}]")) << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("ids and titles of the wrong type")
            << QByteArray(jsonText("[{'id':{'x':1},'session_id':[1],'title':{'t':'x'},'name':'甲',"
                                   "'messages':{'role':'user'}, 'msgs':[{'role':['user'],'content':{'a':1}},"
                                   "{'role':'user','content':['x'],'text':'乙'}]}]"))
            << imports << 1;
        QTest::newRow("mapping with a parent cycle") << QByteArray(jsonText(
            "[{'title':'环','current_node':'a','mapping':{"
            "'a':{'parent':'b','children':['b'],'message':{'author':{'role':'user'},'content':{'parts':['甲']}}},"
            "'b':{'parent':'a','children':['a'],'message':{'author':{'role':'assistant'},'content':{'parts':['乙']}}}}},"
            "{'title':'无根','mapping':{'a':{'parent':'a','children':['a']}}},"
            "{'title':'怪节点','mapping':{'a':1,'b':{'parent':7,'children':'x','message':[]}},'current_node':5}]"))
                                                     << imports << 3;
        // The file is read a conversation at a time: a fault anywhere else
        // still makes the whole file unreadable.
        QTest::newRow("broken value next to the conversations")
            << QByteArray(R"({"sessions":[{"title":"a"}],"extra":[tru]})")
            << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("broken list that is not used")
            << QByteArray(R"({"sessions":[{"title":"a"}],"chats":[{"title":1,}]})")
            << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("broken value among the conversations")
            << QByteArray(R"([{"title":"a"}, tru])") << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("broken escape in a key") << QByteArray(R"({"a\q":1,"sessions":[{"title":"a"}]})")
                                                << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("content after the root")
            << QByteArray(R"([{"title":"a"}] [])") << int(ImportFailure::Kind::notJSON) << 0;
        QTest::newRow("brackets and escaped quotes in texts") << QByteArray(
            "[{\"title\":\"a\\\"]},[{\\\\\",\"messages\":[{\"role\":\"user\",\"content\":\"}\\\\\"}]},{\"title\":\"b\\\\\\\\\"}]")
                                                              << imports << 2;
        QTest::newRow("40 MB in one string") << ('"' + QByteArray(SessionImporter::maxBytes - 2, 'x') + '"')
                                             << int(ImportFailure::Kind::noSessions) << 0;
        QTest::newRow("huge title") << ("[{\"title\":\"" + QByteArray(10000000, 'x') + "\"}]") << imports
                                    << 1;
    }

    void hostileFilesNeverCrash()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        QFETCH(int, imported);
        const ImportResult result = SessionImporter::parse(bytes, {}, u"t.json"_s);
        if (failure >= 0) {
            QCOMPARE(int(failureOf(result).kind), failure);
        } else {
            const ImportSummary summary = summaryOf(result);
            QCOMPARE(summary.imported.size(), imported);
            for (const Session &session : summary.imported)
                QVERIFY(session.title.size() <= 60 * 2);
        }
    }

    void wrongTypesFallBackToTheNextKey()
    {
        const ImportSummary summary = importBytes(jsonText(
            "[{'id':{'x':1},'session_id':7,'title':{'t':'x'},"
            "'name':'甲','msgs':[{'role':['user'],'author':'user','content':{'a':1},'text':'乙'}]}]"));
        QCOMPARE(summary.imported[0].id, SessionImporter::stableID(u"7"));
        QCOMPARE(summary.imported[0].title, u"甲"_s);
        QCOMPARE(textsOf(summary.imported[0]), QStringList{u"乙"_s});
    }

    // Which branch is read, what becomes text and reasoning, and the times.
    void readsTheShownConversation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("lines");

        // The leaf inserted last wins over the older answer; reasoning is the
        // thinking, searches are no text; times keep offset and fraction.
        QTest::newRow("DeepSeek, regenerated answer")
            << u"deepseek_export.json"_s << 1
            << QStringList{
                   u"周末去哪儿|2025-03-01T01:00:00.000Z|2025-03-01T01:02:30.250Z"_s,
                   u"user|2025-03-01T01:00:01.500Z|周末去哪儿？\n\n最好近一点。|"_s,
                   u"assistant|2025-03-01T01:01:00.123Z|去香山爬山。|先看天气。\n\n再看路程。"_s,
                   u"user|2025-03-01T01:02:00.000Z|好|"_s,
               };
        QTest::newRow("DeepSeek, edited question")
            << u"deepseek_export.json"_s << 0
            << QStringList{
                   u"改过的问题|2025-03-02T02:00:00.000Z|2025-03-02T02:01:05.000Z"_s,
                   u"user|2025-03-02T02:01:00.000Z|改过的问题|"_s,
                   u"assistant|2025-03-02T02:01:05.000Z|新的回答|"_s,
               };
        // current_node wins over a later leaf; the hidden system message, the
        // recap, the code and tool nodes and the image are left out; the
        // thoughts are the reasoning of the answer after them.
        QTest::newRow("ChatGPT, current node")
            << u"chatgpt_export.json"_s << 0
            << QStringList{
                   u"春天的诗|2024-05-01T08:30:00.500Z|2024-05-01T08:31:40.250Z"_s,
                   u"user|2024-05-01T08:30:01.000Z|写一首关于春天的诗|"_s,
                   u"assistant|2024-05-01T08:30:10.000Z|春风又绿江南岸，\n明月何时照我还。|构思\n想想春天的意象。\n\n押韵\n选 an 韵。"_s,
                   u"user|2024-05-01T08:30:20.000Z|这张图里是什么？|"_s,
                   u"assistant|2024-05-01T08:30:40.000Z|图里是一只猫。|"_s,
               };
        // Without current_node the latest leaf, not the last child; a message
        // without a time takes the conversation's.
        QTest::newRow("ChatGPT, latest leaf")
            << u"chatgpt_export.json"_s << 1
            << QStringList{
                   u"没有当前节点|2024-04-24T23:06:40.000Z|2024-04-24T23:08:30.000Z"_s,
                   u"user|2024-04-24T23:06:40.000Z|问题甲|"_s,
                   u"assistant|2024-04-24T23:08:30.000Z|回答一|"_s,
               };
        QTest::newRow("ChatGPT, one conversation")
            << u"chatgpt_single.json"_s << 0
            << QStringList{
                   u"单个会话|2024-05-06T12:53:20.750Z|2024-05-06T12:53:40.000Z"_s,
                   u"user|2024-05-06T12:53:21.000Z|今天北京天气怎么样|"_s,
                   u"assistant|2024-05-06T12:53:30.000Z|北京今天晴。|"_s,
               };
        // In time order; tool, system and thread messages left out.
        QTest::newRow("LobeChat, topic")
            << u"lobechat_export.json"_s << 2
            << QStringList{
                   u"你好世界|2024-05-18T02:40:00.000Z|2024-05-18T02:40:05.000Z"_s,
                   u"user|2024-05-18T02:40:00.000Z|把“你好，世界。”翻成英文|"_s,
                   u"assistant|2024-05-18T02:40:05.000Z|Hello, world.|逐字翻译即可。"_s,
               };
        QTest::newRow("LobeChat, outside any topic")
            << u"lobechat_export.json"_s << 1
            << QStringList{
                   u"翻译助手|2024-05-19T06:26:40.000Z|2024-05-19T06:26:43.000Z"_s,
                   u"user|2024-05-19T06:26:40.000Z|默认话题里的问题|"_s,
                   u"assistant|2024-05-19T06:26:42.000Z|默认话题里的回答|"_s,
               };
        // The shown swipe and its reasoning; system lines left out; an
        // unreadable date takes the chat's.
        QTest::newRow("SillyTavern")
            << u"sillytavern_chat.jsonl"_s << 0
            << QStringList{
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
        const ImportSummary summary = importBytes(fixture(file));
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
        for (const QString &unreadable :
             {u"not a date"_s, u"August 32, 2026 8:05am"_s, u"2026-8-2 @25h 00m 00s"_s, u"Smarch 2, 2026"_s,
              u"August 2, 2026 13:05pm"_s})
            QTest::newRow(qPrintable(unreadable)) << unreadable << QString();
    }

    void readsChatLogTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        const auto read = instantFromChatLogText(text);
        QCOMPARE(read ? instantText(*read) : QString(), instant);
    }
};

KORVA_TEST_MAIN(ImportTest)
#include "tst_import.moc"
