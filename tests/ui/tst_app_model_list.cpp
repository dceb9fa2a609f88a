#include "TestMain.h"
#include "tst_app_model_harness.h"

#include <QSignalSpy>

using namespace korva;
using korva::test::AppModelHarness;
using korva::test::FakeReply;

Q_DECLARE_METATYPE(korva::test::FakeReply)

namespace {

Session titled(const QString &title)
{
    Session session = Session::makeNew(WritingMode::normal);
    session.title = title;
    return session;
}

QStringList titlesOf(const QList<Session> &sessions)
{
    QStringList titles;
    for (const Session &session : sessions)
        titles.append(session.title);
    return titles;
}

// Conversations "a" to "d", with "c" current.
void startWithFourAndThirdCurrent(AppModelHarness &h)
{
    QList<Session> four;
    for (const char *name : {"a", "b", "c", "d"})
        four.append(titled(QString::fromLatin1(name)));
    h.store.saveSessions(four);
    h.model.bootstrap();
    h.model.setCurrentIndex(2);
}

} // namespace

class AppModelListTest : public QObject
{
    Q_OBJECT

private slots:
    void bootstrapReadsTheStoredState()
    {
        AppModelHarness h;
        h.store.saveSessions({titled(QStringLiteral("甲")), titled(QStringLiteral("乙"))});
        AppSettings settings = AppSettings::makeDefault();
        settings.maxTokens = 4096;
        settings.defaultMode = WritingMode::expert;
        h.store.saveSettings(settings);
        h.model.bootstrap();

        QCOMPARE(titlesOf(h.model.sessions()), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(h.model.currentIndex(), 0);
        QCOMPARE(h.model.settings().maxTokens, 4096);
        // The current channel replaces the stored one, without a save.
        QCOMPARE(h.model.settings().provider, *h.providers.current());
        QVERIFY(h.store.loadSettings().provider != *h.providers.current());
        QCOMPARE(h.model.apiKeyMasked(), QStringLiteral("sk-d••••0001"));
    }

    // Rows a to d, "c" current; the current conversation stays itself
    // whatever else goes, and only its own removal moves to its neighbour
    // (the one after it, or the last).
    void deletingKeepsTheCurrentConversation_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("index");
        QTest::newRow("one above") << QList<int>{0} << QStringLiteral("c") << 1;
        QTest::newRow("two above, repeated and out of range")
            << QList<int>{1, 0, 1, 7, -1} << QStringLiteral("c") << 0;
        QTest::newRow("one below") << QList<int>{3} << QStringLiteral("c") << 2;
        QTest::newRow("the current one") << QList<int>{2} << QStringLiteral("d") << 2;
        QTest::newRow("the current one and one above") << QList<int>{0, 2} << QStringLiteral("d") << 1;
        QTest::newRow("the current one and the last") << QList<int>{3, 2} << QStringLiteral("b") << 1;
    }

    void deletingKeepsTheCurrentConversation()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QString, current);
        QFETCH(int, index);
        AppModelHarness h;
        AppModel &model = h.model;
        startWithFourAndThirdCurrent(h);
        QSignalSpy switched(&model, &AppModel::currentChanged);

        model.deleteAt(positions);
        QCOMPARE(model.current().title, current);
        QCOMPARE(model.currentIndex(), index);
        QCOMPARE(switched.isEmpty(), current == QLatin1String("c"));
        const int isCurrent = model.sessionModel()->roleNames().key("isCurrent");
        QVERIFY(model.sessionModel()->index(index, 0).data(isCurrent).toBool());
        QCOMPARE(titlesOf(h.onDisk()), titlesOf(model.sessions()));
    }

    void deletingEveryConversationLeavesANewOne()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        model.newSession();
        // The new one is in mode normal, even when the default mode is another.
        model.setProperty("defaultMode", QStringLiteral("deep"));
        model.deleteAt({0, 1});
        QCOMPARE(model.sessionCount(), 1);
        QCOMPARE(model.currentIndex(), 0);
        QCOMPARE(model.current().title, QStringLiteral("新会话"));
        QCOMPARE(model.current().mode, WritingMode::normal);
        QCOMPARE(h.onDisk().size(), 1);
    }

    // Undo puts what the last deletion removed back at its rows, with its
    // ids, current again if it was, and saves; the new conversation that
    // deleting everything left goes again.
    void undoPutsTheDeletedBackInPlace_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("the current one") << QList<int>{2};
        QTest::newRow("one above") << QList<int>{0};
        QTest::newRow("several") << QList<int>{3, 0, 2};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3};
    }

    void undoPutsTheDeletedBackInPlace()
    {
        QFETCH(QList<int>, positions);
        AppModelHarness h;
        AppModel &model = h.model;
        startWithFourAndThirdCurrent(h);
        const QList<Session> before = model.sessions();

        model.deleteAt(positions);
        QVERIFY(model.undoDelete());
        QCOMPARE(AppModelHarness::shape(model.sessions()), AppModelHarness::shape(before));
        QCOMPARE(model.currentIndex(), 2);
        QCOMPARE(model.current().id, before.at(2).id);
        QCOMPARE(AppModelHarness::shape(h.onDisk()), AppModelHarness::shape(before));
        QCOMPARE(model.messageModel()->rowCount(), 0);
        QVERIFY(!model.undoDelete());
    }

    void newConversationsUseTheDefaultMode()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        model.setCurrentMode(QStringLiteral("expert"));
        QCOMPARE(model.settings().defaultMode, WritingMode::expert);
        QCOMPARE(h.store.loadSettings().defaultMode, WritingMode::expert);
        const QUuid old = model.current().id;

        QSignalSpy reset(model.messageModel(), &QAbstractItemModel::modelReset);
        model.newSession();
        QCOMPARE(model.sessionCount(), 2);
        QCOMPARE(model.currentIndex(), 0);
        QCOMPARE(model.current().mode, WritingMode::expert);
        QCOMPARE(model.sessions().at(1).id, old);
        QCOMPARE(model.sessions().at(1).mode, WritingMode::expert);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(h.onDisk().size(), 2);
        const QAbstractItemModel *rows = model.sessionModel();
        const int isCurrent = rows->roleNames().key("isCurrent");
        QVERIFY(rows->index(0, 0).data(isCurrent).toBool());
        QVERIFY(!rows->index(1, 0).data(isCurrent).toBool());
    }

    void importGoesInFrontAndKeepsTheCurrentConversation()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        model.newSession();
        model.setCurrentIndex(1);
        const QUuid shown = model.current().id;
        QSignalSpy switched(&model, &AppModel::currentChanged);
        QSignalSpy reset(model.messageModel(), &QAbstractItemModel::modelReset);
        model.importSessions({titled(QStringLiteral("导入一")), titled(QStringLiteral("导入二"))});
        QCOMPARE(model.sessionCount(), 4);
        QCOMPARE(model.currentIndex(), 3);
        QCOMPARE(model.current().id, shown);
        QVERIFY(switched.isEmpty());
        QVERIFY(reset.isEmpty());
        QCOMPARE(titlesOf(h.onDisk()).mid(0, 2),
                 (QStringList{QStringLiteral("导入一"), QStringLiteral("导入二")}));
    }

    void saveAsSessionAddsACurrentConversation()
    {
        AppModelHarness h;
        h.model.saveAsSession(QStringLiteral("  一段很长的原文，要改得更紧凑一些才行吧  "),
                              QStringLiteral("改后"));
        const Session made = h.model.current();
        QCOMPARE(h.model.currentIndex(), 0);
        QCOMPARE(made.title, QStringLiteral("一段很长的原文，要改得更紧凑一些才行"));
        QCOMPARE(made.messages.size(), 2);
        QCOMPARE(made.messages.last().text, QStringLiteral("改后"));
        QCOMPARE(h.onDisk().first().id, made.id);
    }

    void settingsAndKeys()
    {
        AppModelHarness h(false);
        AppModel &model = h.model;
        QSignalSpy masked(&model, &AppModel::apiKeyMaskedChanged);
        QSignalSpy written(&model, &AppModel::apiKeyWritten);
        model.setAPIKey(QStringLiteral("  sk-1234567890  "));
        QVERIFY(h.settleKeys());
        QCOMPARE(model.apiKeyMasked(), QStringLiteral("sk-1••••7890"));
        QCOMPARE(h.store.apiKey(), QStringLiteral("sk-1234567890"));

        // A change the person cancels at the keyring's prompt keeps the key
        // and says so, until a change goes through.
        h.keychain->refuseNextJob(platform::KeychainOutcome::Result::cancelled,
                                  QStringLiteral("钥匙环的解锁被取消了"));
        model.setAPIKey(QStringLiteral("sk-never-stored-00"));
        QVERIFY(h.settleKeys());
        QCOMPARE(model.keyWriteProblem(), QStringLiteral("Key 没有保存：钥匙环的解锁被取消了"));
        QCOMPARE(model.apiKeyMasked(), QStringLiteral("sk-1••••7890"));
        QVERIFY(model.keychainAvailable());

        model.setAPIKey(QStringLiteral(" "));
        QCOMPARE(model.keyWriteProblem(), QString());
        QVERIFY(h.settleKeys());
        QCOMPARE(model.apiKeyMasked(), QStringLiteral("未配置"));
        QCOMPARE(masked.count(), 2);
        QCOMPARE(written.size(), 3);
        QCOMPARE(written.at(1).first().toBool(), false);

        model.setProperty("temperature", 1.1);
        model.setProperty("providerModel", QStringLiteral("deepseek-reasoner"));
        QCOMPARE(h.store.loadSettings().temperature, 0.8); // kept in memory until saved
        model.saveSettings();
        QCOMPARE(h.store.loadSettings().temperature, 1.1);
        QCOMPARE(h.store.loadSettings().provider.model, QStringLiteral("deepseek-reasoner"));

        const Provider other = h.providers.add(QStringLiteral("别家"), QStringLiteral("https://x.test"),
                                               QStringLiteral("m"), ProviderKind::openaiCompatible);
        QVERIFY(model.chooseProvider(QString::fromLatin1(other.id.toByteArray(QUuid::WithoutBraces))));
        QCOMPARE(model.settings().provider, other);
        QCOMPARE(h.store.loadSettings().provider, other);
        QVERIFY(!model.chooseProvider(QStringLiteral("nope")));
    }

    // The settings' channel and the channel store's entry for it are one:
    // a saved edit of either shows in the other and survives a restart.
    void settingsAndTheirChannelStayOne()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        const QUuid id = model.settings().provider.id;
        QCOMPARE(h.providers.currentID(), id);

        model.setProperty("providerName", QStringLiteral("二号"));
        model.setProperty("providerBaseURL", QStringLiteral("http://127.0.0.1:9/v1"));
        model.setProperty("providerModel", QStringLiteral("m-edited"));
        QCOMPARE(h.providers.current()->name, QStringLiteral("DeepSeek 官方")); // until saved
        model.saveSettings();
        const Provider edited = *h.providers.current();
        QCOMPARE(edited.name, QStringLiteral("二号"));
        QCOMPARE(edited.baseURL, QStringLiteral("http://127.0.0.1:9/v1"));
        QCOMPARE(edited.model, QStringLiteral("m-edited"));
        QCOMPARE(model.settings().provider, edited);

        Provider changed = edited;
        changed.model = QStringLiteral("m-from-card");
        h.providers.update(changed);
        QCOMPARE(model.settings().provider, changed);
        QCOMPARE(h.store.loadSettings().provider, changed);

        // A restart takes the channel as it was left.
        model.bootstrap();
        QCOMPARE(model.settings().provider, changed);
    }

    void connectionTestTexts_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << FakeReply::modelList({"x", "y", "z"})
                               << QStringLiteral("连通正常，可用模型 3 个：x、y、z");
        QTest::newRow("five") << FakeReply::modelList({"a", "b", "c", "d", "e"})
                              << QStringLiteral("连通正常，可用模型 5 个：a、b、c");
        QTest::newRow("none") << FakeReply::modelList({}) << QStringLiteral("连通正常（没返回模型列表）");
        QTest::newRow("refused") << FakeReply::json(401, R"({"error":"bad key"})")
                                 << QStringLiteral("Key 无效或已过期（401）");
    }

    void connectionTestTexts()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, text);
        AppModelHarness h;
        h.server.enqueue(reply);
        QSignalSpy tested(&h.model, &AppModel::connectionTested);
        h.model.testConnection();
        QVERIFY(tested.wait(5000));
        QCOMPARE(tested.first().first().toString(), text);
        QCOMPARE(h.server.requests().first().target, QByteArray("/models"));
    }
};

KORVA_TEST_MAIN(AppModelListTest)
#include "tst_app_model_list.moc"
