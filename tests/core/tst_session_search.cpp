#include "TestMain.h"

#include "records/SessionSearch.h"

using namespace korva;

namespace {

Session conversation(const QString &title, const QStringList &texts)
{
    QList<Message> messages;
    for (const QString &text : texts) {
        messages.append(Message(QUuid::createUuid(), messages.size() % 2 ? Role::assistant : Role::user, text,
                                QDateTime::currentDateTimeUtc(), std::nullopt, {}));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return Session(QUuid::createUuid(), title, messages, WritingMode::normal, now, now);
}

} // namespace

class SessionSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row: a conversation (title, messages), a query, and where it is
    // found (message -1 is the title, at -1 nowhere) with the line shown.
    void findsSubstrings_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("line");

        const QStringList chat{QStringLiteral("帮我改一下周报"),
                               QStringLiteral("好的。\n这是 DeepSeek API 的说明\n最后一行")};
        QTest::newRow("chinese in the title")
            << QStringLiteral("周报草稿") << chat << QStringLiteral("草稿") << -1 << 2 << QString();
        QTest::newRow("title before messages")
            << QStringLiteral("周报草稿") << chat << QStringLiteral("周报") << -1 << 0 << QString();
        QTest::newRow("chinese inside a word run") << QStringLiteral("无题") << chat << QStringLiteral("改一")
                                                   << 0 << 2 << QStringLiteral("帮我改一下周报");
        QTest::newRow("without case, the line that holds it")
            << QStringLiteral("无题") << chat << QStringLiteral("deepseek api") << 1 << 7
            << QStringLiteral("这是 DeepSeek API 的说明");
        QTest::newRow("full-width query finds narrow text")
            << QStringLiteral("无题") << chat << QStringLiteral("ＡＰＩ") << 1 << 16
            << QStringLiteral("这是 DeepSeek API 的说明");
        QTest::newRow("narrow query finds full-width text")
            << QStringLiteral("ＫＯＲＶＡ笔记") << chat << QStringLiteral("korva") << -1 << 0 << QString();
        QTest::newRow("ideographic space is a space")
            << QStringLiteral("第一章\u3000开头") << chat << QStringLiteral("章 开") << -1 << 2 << QString();
        QTest::newRow("greek without case")
            << QStringLiteral("ΣΟΦΙΑ") << chat << QStringLiteral("σοφια") << -1 << 0 << QString();
        QTest::newRow("outer white space of the query ignored")
            << QStringLiteral("无题") << chat << QStringLiteral("  最后 ") << 1 << 24
            << QStringLiteral("最后一行");
        QTest::newRow("nowhere") << QStringLiteral("周报") << chat << QStringLiteral("周报告") << -1 << -1
                                 << QString();
        QTest::newRow("longer than every text") << QStringLiteral("周") << QStringList{QStringLiteral("周")}
                                                << QStringLiteral("周周") << -1 << -1 << QString();
        QTest::newRow("a long line starts shortly before the hit")
            << QStringLiteral("无题")
            << QStringList{QStringLiteral("一二三四五六七八九十一二三四五六七八九十关键词在这里")}
            << QStringLiteral("关键词") << 0 << 20 << QStringLiteral("…九十一二三四五六七八九十关键词在这里");
        QTest::newRow("a cut never splits a surrogate pair")
            << QStringLiteral("无题") << QStringList{QStringLiteral("\U00020000一二三四五六七八九十一关键")}
            << QStringLiteral("关键") << 0 << 13 << QStringLiteral("\U00020000一二三四五六七八九十一关键");
        QTest::newRow("characters beyond the basic plane")
            << QStringLiteral("无题") << QStringList{QStringLiteral("古字\U00020000在此")}
            << QStringLiteral("\U00020000在") << 0 << 2 << QStringLiteral("古字\U00020000在此");
    }
    void findsSubstrings()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(QString, query);
        QFETCH(int, message);
        QFETCH(int, at);
        QFETCH(QString, line);

        const Session session = conversation(title, texts);
        const SessionSearch search(query);
        const SessionSearch::Hit hit = search.find(session);
        QCOMPARE(hit.at, at);
        if (at >= 0)
            QCOMPARE(hit.message, message);
        QCOMPARE(search.matches(session), at >= 0);
        QCOMPARE(SessionSearch::lineOf(session, hit), line);
    }

    void emptyQueryMatchesEverything()
    {
        const Session session = conversation(QStringLiteral("周报"), {});
        for (const QString &query : {QString(), QStringLiteral("   ")}) {
            const SessionSearch search(query);
            QVERIFY(search.isEmpty());
            QVERIFY(search.matches(session));
            QVERIFY(!search.find(session).found());
        }
    }
};

KORVA_TEST_MAIN(SessionSearchTest)
#include "tst_session_search.moc"
