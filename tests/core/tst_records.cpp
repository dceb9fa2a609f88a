#include "TestMain.h"

#include "records/AppSettings.h"
#include "records/ByteCountText.h"
#include "records/Session.h"

using namespace korva;

namespace {

Message messageFrom(Role role, const QString &text)
{
    return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc(), std::nullopt, {});
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void enumerationsRoundTripTheirRawValues()
    {
        for (Role role : allCases<Role>())
            QCOMPARE(fromRawValue<Role>(rawValue(role)), role);
        for (WritingMode mode : allCases<WritingMode>())
            QCOMPARE(fromRawValue<WritingMode>(rawValue(mode)), mode);
        for (ProviderKind kind : allCases<ProviderKind>())
            QCOMPARE(fromRawValue<ProviderKind>(rawValue(kind)), kind);
        for (AttachmentKind kind : allCases<AttachmentKind>())
            QCOMPARE(fromRawValue<AttachmentKind>(rawValue(kind)), kind);

        QCOMPARE(rawValue(ProviderKind::openaiCompatible), QStringLiteral("openaiCompatible"));
        QCOMPARE(fromRawValue<ProviderKind>(QUtf8StringView("deepSeek")), ProviderKind::deepSeek);
        // Raw values are exact: no case folding, no trimming, no prefixes.
        QVERIFY(!fromRawValue<Role>(u"User"));
        QVERIFY(!fromRawValue<Role>(u"user "));
        QVERIFY(!fromRawValue<Role>(u"use"));
        QVERIFY(!fromRawValue<WritingMode>(u""));
        QVERIFY(!fromRawValue<AttachmentKind>(u"video"));
    }

    void writingModesInOrderWithLabelsAndTemperatures()
    {
        const QList<WritingMode> expected{WritingMode::normal, WritingMode::expert, WritingMode::deep,
                                          WritingMode::search};
        QCOMPARE(allCases<WritingMode>(), expected);
        QStringList labels;
        QList<double> temperatures;
        for (WritingMode mode : expected) {
            labels << label(mode);
            temperatures << temperature(mode);
        }
        QCOMPARE(labels, (QStringList{u"普通"_qs, u"专家"_qs, u"深度思考"_qs, u"智能搜索"_qs}));
        QCOMPARE(temperatures, (QList<double>{0.8, 0.5, 0.3, 0.4}));
    }

    void byteCountText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0 B"_qs;
        QTest::newRow("below a kilobyte") << qint64(1023) << u"1023 B"_qs;
        QTest::newRow("one kilobyte") << qint64(1024) << u"1 KB"_qs;
        QTest::newRow("kilobytes round") << qint64(1535) << u"1 KB"_qs;
        QTest::newRow("kilobytes round up") << qint64(1536) << u"2 KB"_qs;
        // Exact halves round to even, as printf does.
        QTest::newRow("half a kilobyte to even below") << qint64(2560) << u"2 KB"_qs;
        QTest::newRow("half a kilobyte to even above") << qint64(3584) << u"4 KB"_qs;
        QTest::newRow("just below a megabyte") << qint64(1048575) << u"1024 KB"_qs;
        QTest::newRow("one megabyte") << qint64(1048576) << u"1.0 MB"_qs;
        QTest::newRow("megabytes") << qint64(26528972) << u"25.3 MB"_qs;
        QTest::newRow("half a tenth to even below") << qint64(1310720) << u"1.2 MB"_qs;
        QTest::newRow("half a tenth to even above") << qint64(1441792) << u"1.4 MB"_qs;
    }

    void byteCountText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(korva::byteCountText(bytes), text);
    }

    void attachmentClampsNegativeSize()
    {
        const Attachment attachment(QUuid::createUuid(), AttachmentKind::image, u"a.png"_qs,
                                    u"attachments/a.png"_qs, -5, QDateTime::currentDateTimeUtc());
        QCOMPARE(attachment.byteSize, 0);
        QCOMPARE(attachment.displaySize(), u"0 B"_qs);
    }

    void retitle_data()
    {
        QTest::addColumn<QList<Message>>("messages");
        QTest::addColumn<QString>("title");

        const QString twentyFive = u"春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光"_qs;
        QCOMPARE(twentyFive.size(), 25);
        QTest::newRow("trimmed, cut at 18")
            << QList{messageFrom(Role::user, u"   \n"_qs + twentyFive + u"   "_qs)} << twentyFive.left(18);
        QTest::newRow("blank message keeps the title")
            << QList{messageFrom(Role::user, u" \n\t "_qs)} << u"旧标题"_qs;
        QTest::newRow("only assistant messages keep the title")
            << QList{messageFrom(Role::assistant, u"你好"_qs)} << u"旧标题"_qs;
        QTest::newRow("no messages") << QList<Message>{} << u"旧标题"_qs;
        QTest::newRow("first user message wins, later ones ignored")
            << QList{messageFrom(Role::assistant, u"欢迎"_qs), messageFrom(Role::user, u"第一条"_qs),
                     messageFrom(Role::user, u"第二条"_qs)}
            << u"第一条"_qs;
        QTest::newRow("blank first user message stops the search")
            << QList{messageFrom(Role::user, u"  "_qs), messageFrom(Role::user, u"第二条"_qs)}
            << u"旧标题"_qs;
        QTest::newRow("exactly 18") << QList{messageFrom(Role::user,
                                                         u"一二三四五六七八九十一二三四五六七八"_qs)}
                                    << u"一二三四五六七八九十一二三四五六七八"_qs;
        QTest::newRow("19 becomes 18")
            << QList{messageFrom(Role::user, u"一二三四五六七八九十一二三四五六七八九"_qs)}
            << u"一二三四五六七八九十一二三四五六七八"_qs;
        QTest::newRow("short text whole")
            << QList{messageFrom(Role::user, u"短一点的话"_qs)} << u"短一点的话"_qs;
        // Emoji sequences and combining marks count as one character each.
        const QString family = u"👨‍👩‍👧"_qs;
        const QString accented = u"e\u0301"_qs;
        QString mixed;
        for (int i = 0; i < 10; ++i)
            mixed += family + accented;
        QString expected;
        for (int i = 0; i < 9; ++i)
            expected += family + accented;
        QTest::newRow("grapheme clusters") << QList{messageFrom(Role::user, mixed)} << expected;
    }

    void retitle()
    {
        QFETCH(QList<Message>, messages);
        QFETCH(QString, title);
        Session session(QUuid::createUuid(), u"旧标题"_qs, messages, WritingMode::normal,
                        QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc());
        session.retitleFromFirstMessage();
        QCOMPARE(session.title, title);
    }

    void newSessionIsEmptyAndTitled()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Session session = Session::makeNew(WritingMode::deep);
        QCOMPARE(session.title, u"新会话"_qs);
        QVERIFY(session.messages.isEmpty());
        QCOMPARE(session.mode, WritingMode::deep);
        QVERIFY(!session.id.isNull());
        QCOMPARE(session.createdAt, session.updatedAt);
        QVERIFY(session.createdAt >= before);
        QVERIFY(Session::makeNew(WritingMode::deep).id != session.id);
    }

    void defaultSettings()
    {
        const AppSettings settings = AppSettings::makeDefault();
        QCOMPARE(settings.provider.name, u"DeepSeek 官方"_qs);
        QCOMPARE(settings.provider.baseURL, u"https://api.deepseek.com"_qs);
        QCOMPARE(settings.provider.kind, ProviderKind::deepSeek);
        QCOMPARE(settings.provider.model, u"deepseek-chat"_qs);
        QVERIFY(settings.provider.enabled);
        QCOMPARE(settings.temperature, 0.8);
        QCOMPARE(settings.maxTokens, 2048);
        QCOMPARE(settings.defaultMode, WritingMode::normal);
        QVERIFY(settings.streamEnabled);
        QVERIFY(!settings.speakEnabled);

        // Each default carries a fresh channel id.
        const AppSettings other = AppSettings::makeDefault();
        QVERIFY(!(settings == other));
        AppSettings sameChannel = other;
        sameChannel.provider.id = settings.provider.id;
        QVERIFY(settings == sameChannel);
    }

    void equalityIsFieldByField()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const Attachment attachment(QUuid::createUuid(), AttachmentKind::file, u"a.txt"_qs,
                                    u"attachments/a.txt"_qs, 10, now);
        const Message message(QUuid::createUuid(), Role::user, u"你好"_qs, now, std::nullopt, {attachment});
        Message changed = message;
        QVERIFY(changed == message);
        changed.attachments[0].byteSize = 11;
        QVERIFY(!(changed == message));
        changed = message;
        changed.reasoning = QString();
        QVERIFY(!(changed == message)); // an empty reasoning is not no reasoning
    }
};

KORVA_TEST_MAIN(RecordsTest)
#include "tst_records.moc"
