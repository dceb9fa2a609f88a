#include "TestMain.h"
#include "tst_app_model_harness.h"

#include "client/ApiError.h"
#include "client/ClientError.h"
#include "platform/Saver.h"
#include "platform/WriteFailure.h"
#include "prompts/MemoryStore.h"
#include "prompts/PersonaStore.h"
#include "prompts/Prompts.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(korva::test::FakeReply)

using namespace korva;
using korva::test::AppModelHarness;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

QString noKeyText()
{
    return ApiError::noKey().description();
}

QString roleAt(const QJsonArray &messages, int i)
{
    return messages.at(i).toObject().value(QStringLiteral("role")).toString();
}

QString contentAt(const QJsonArray &messages, int i)
{
    return messages.at(i).toObject().value(QStringLiteral("content")).toString();
}

const Session *findSession(const QList<Session> &sessions, const QUuid &id)
{
    for (const Session &session : sessions) {
        if (session.id == id)
            return &session;
    }
    return nullptr;
}

// A stream whose first piece comes at once and the rest after a pause,
// long enough for the test to act in between.
FakeReply pausedStream()
{
    return FakeReply::eventStream()
        .chunk(FakeReply::contentEvent(QStringLiteral("一")))
        .chunk(FakeReply::contentEvent(QStringLiteral("二")), 400)
        .chunk(FakeReply::contentEvent(QStringLiteral("三")))
        .chunk(FakeReply::doneEvent());
}

} // namespace

class AppModelTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithNoFiles()
    {
        AppModelHarness h(false);
        AppModel &model = h.model;
        QVERIFY(model.isBootstrapped());
        QCOMPARE(model.sessionCount(), 1);
        QCOMPARE(model.currentIndex(), 0);
        const Session first = model.current();
        QCOMPARE(first.title, QStringLiteral("新会话"));
        QCOMPARE(first.mode, WritingMode::normal);
        QVERIFY(first.messages.isEmpty());
        QCOMPARE(model.apiKeyMasked(), QStringLiteral("未配置"));

        AppSettings expected = AppSettings::makeDefault();
        expected.provider = *h.providers.current();
        QCOMPARE(model.settings(), expected);
        QCOMPARE(model.property("providerBaseURL").toString(), h.server.baseUrl());
        QCOMPARE(model.sessionModel()->rowCount(), 1);
    }

    void sendingWithoutAnyKeyChangesNothing()
    {
        AppModelHarness h(false);
        const Session before = h.model.current();
        QVERIFY(!h.model.send(QStringLiteral("你好")));
        QCOMPARE(h.model.errorText(), noKeyText());
        QVERIFY(!h.model.isStreaming());
        QCOMPARE(h.model.current(), before);

        // The chat screen keeps its text and draft when nothing could be sent.
        AttachmentDraft draft(Attachments(h.dir.path()));
        draft.addImage(QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("a.png"));
        QVERIFY(!h.model.sendDraft(QStringLiteral("看图"), &draft));
        QCOMPARE(draft.count(), 1);

        QString tested;
        h.model.testConnection([&](const QString &text) { tested = text; });
        QTRY_COMPARE(tested, QStringLiteral("先填 API Key"));
        QVERIFY(h.server.requests().isEmpty());
    }

    void answerStreamsIntoItsPlaceholder()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        QAbstractItemModel *rows = model.messageModel();
        // Far enough apart to reach the list as two changes.
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("你"), QStringLiteral("好呀")}, 60));
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

        QVERIFY(model.send(QStringLiteral("  你好  ")));
        QVERIFY(model.isStreaming());
        QCOMPARE(model.errorText(), QString());
        const Session asked = model.current();
        QCOMPARE(asked.title, QStringLiteral("你好"));
        QCOMPARE(asked.messages.size(), 2);
        QCOMPARE(asked.messages.at(0).role, Role::user);
        QCOMPARE(asked.messages.at(0).text, QStringLiteral("你好"));
        QCOMPARE(asked.messages.at(1).role, Role::assistant);
        QCOMPARE(asked.messages.at(1).text, QString());
        QCOMPARE(inserted.count(), 2);
        // Saved as the answer starts, so the question survives a crash (the
        // empty answer is dropped when read back).
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(asked.messages.list().first(1)));

        QVERIFY(h.settle());
        QCOMPARE(model.current().messages.at(1).text, QStringLiteral("你好呀"));
        QCOMPARE(changed.count(), 2);
        for (const QList<QVariant> &signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex().row(), 1);
            QCOMPARE(signal.at(1).toModelIndex().row(), 1);
        }
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(rows->index(1, 0).data(rows->roleNames().key("text")).toString(), QStringLiteral("你好呀"));

        QCOMPARE(model.errorText(), QString());
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(model.current().messages));
        QCOMPARE(h.usage.records().size(), 1);
        QCOMPARE(h.usage.records().first().sessionId, asked.id);

        const QJsonObject body = h.server.requests().first().jsonBody();
        QCOMPARE(body.value(QStringLiteral("stream")).toBool(), true);
        const QJsonArray sent = body.value(QStringLiteral("messages")).toArray();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(roleAt(sent, 1), QStringLiteral("user"));
        QCOMPARE(contentAt(sent, 1), QStringLiteral("你好"));

        // Blank text sends nothing.
        QVERIFY(!model.send(QStringLiteral(" \n\t ")));
        QCOMPARE(h.server.requests().size(), 1);
    }

    void piecesArrivingTogetherReachTheListJoined()
    {
        AppModelHarness h;
        QAbstractItemModel *rows = h.model.messageModel();
        QStringList pieces;
        QByteArray flood;
        for (int i = 0; i < 2000; ++i) {
            pieces.append(QStringLiteral("秋风"));
            flood += FakeReply::contentEvent(pieces.last());
        }
        h.server.enqueue(FakeReply::eventStream().chunk(flood).chunk(FakeReply::doneEvent()));
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);

        QVERIFY(h.model.send(QStringLiteral("你好")));
        QVERIFY(h.settle());
        QCOMPARE(h.model.current().messages.at(1).text, pieces.join(QString()));
        // The pieces that arrive between two frames are one change of the
        // list, not one change each.
        QVERIFY2(changed.count() <= 10, qPrintable(QString::number(changed.count())));
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(h.model.current().messages));
    }

    void sendingWaitsForNoSaveOfThePromptFiles()
    {
        AppModelHarness h;
        // A persona file whose save is held on another saver until released:
        // the question shows at once, and the request, made off the window's
        // thread, carries the card that save writes.
        QTemporaryDir elsewhere;
        PersonaCard card;
        card.id = QUuid::createUuid();
        card.name = QStringLiteral("林");
        card.selfIntro = QStringLiteral("我是守夜人");
        card.createdAt = card.updatedAt = QDateTime::currentDateTimeUtc();
        {
            PersonaStore made(elsewhere.path());
            made.add(card);
            made.waitForSaves();
        }
        QFile madeFile(QDir(elsewhere.path()).filePath(QStringLiteral("persona.json")));
        QVERIFY(madeFile.open(QIODevice::ReadOnly));
        const QByteArray personaJson = madeFile.readAll();

        const QString personaPath = QDir(h.dir.path()).filePath(QStringLiteral("persona.json"));
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::once_flag releasedOnce;
        const auto releaseOnce = [&] { std::call_once(releasedOnce, [&] { release.set_value(); }); };
        // Only so that a send that does wait comes back and fails the test.
        std::jthread watchdog([&] {
            if (released.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                releaseOnce();
        });
        bool sendWaited = false;
        {
            platform::Saver held(QStringLiteral("test.held"));
            held.submit(personaPath, [&] {
                released.wait();
                return platform::writeFileOrSayWhy(personaPath, {QByteArrayView(personaJson)});
            });
            h.server.enqueue(FakeReply::streamOf({QStringLiteral("好")}));
            QVERIFY(h.model.send(QStringLiteral("你好")));
            sendWaited = released.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            QCOMPARE(h.model.currentMessages().size(), 2);
            QVERIFY(h.model.isStreaming());
            releaseOnce();
        }
        watchdog.join();
        QVERIFY(!sendWaited);
        QVERIFY(h.settle());
        QVERIFY(contentAt(h.lastRequestMessages(), 0).contains(QStringLiteral("我是守夜人")));
        QCOMPARE(h.model.currentMessages().last().text, QStringLiteral("好"));
    }

    void systemPromptCarriesTavernPersonaAndMemory()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        // Made after the model started: every send opens the files afresh.
        PersonaStore persona(h.dir.path());
        PersonaCard card;
        card.id = QUuid::createUuid();
        card.name = QStringLiteral("林");
        card.selfIntro = QStringLiteral("我是{{char}}，在等{{user}}");
        card.createdAt = card.updatedAt = QDateTime::currentDateTimeUtc();
        persona.add(card);
        MemoryStore memory(h.dir.path());
        memory.add(MemoryItem{QUuid::createUuid(), QStringLiteral("地名"), QStringLiteral("青石镇"), true,
                              MemoryKind::world, QString(), QDateTime::currentDateTimeUtc(),
                              QDateTime::currentDateTimeUtc()});

        const QString tavern = QStringLiteral("你在酒馆里扮演掌柜。");
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("客官里边请")}));
        model.beginTavern(tavern, QStringLiteral("推门进来"));
        QVERIFY(h.settle());

        const QString expected = tavern + QStringLiteral("\n\n") + Prompts::system(WritingMode::normal)
            + QStringLiteral("\n\n") + persona.prompt(QStringLiteral("{{char}}"), QStringLiteral("{{user}}"))
            + QStringLiteral("\n\n") + memory.promptBlock();
        const QJsonArray sent = h.lastRequestMessages();
        QCOMPARE(roleAt(sent, 0), QStringLiteral("system"));
        QCOMPARE(contentAt(sent, 0), expected);
        QVERIFY(contentAt(sent, 0).contains(QStringLiteral("我是{{char}}，在等{{user}}")));
        QVERIFY(contentAt(sent, 0).contains(QStringLiteral("青石镇")));
        QCOMPARE(contentAt(sent, 1), QStringLiteral("推门进来"));
        QCOMPARE(model.pendingSystem(), QString());

        // A failed role-play start keeps its text for the next try.
        h.server.enqueue(FakeReply::json(500, "busy"));
        model.beginTavern(tavern, QStringLiteral("再推一次"));
        QVERIFY(h.settle());
        QCOMPARE(model.pendingSystem(), tavern);

        // Continuing drops it.
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("好")}));
        model.continueTavern(QStringLiteral("坐下"));
        QVERIFY(h.settle());
        QVERIFY(contentAt(h.lastRequestMessages(), 0).startsWith(Prompts::system(WritingMode::normal)));
    }

    void piecesFollowTheirConversation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("switch away") << QStringLiteral("switch");
        QTest::newRow("new conversation") << QStringLiteral("new");
        QTest::newRow("import in front") << QStringLiteral("import");
        QTest::newRow("delete another") << QStringLiteral("delete other");
        QTest::newRow("delete the answered one") << QStringLiteral("delete answered");
    }

    void piecesFollowTheirConversation()
    {
        QFETCH(QString, action);
        AppModelHarness h;
        AppModel &model = h.model;
        model.newSession();
        model.newSession();
        QCOMPARE(model.sessionCount(), 3);
        const QUuid answered = model.current().id;
        QList<QUuid> others;
        for (const Session &session : model.sessions()) {
            if (session.id != answered)
                others.append(session.id);
        }

        h.server.enqueue(pausedStream());
        QVERIFY(model.send(QStringLiteral("数数")));
        QTRY_COMPARE(model.current().messages.last().text, QStringLiteral("一"));

        if (action == QLatin1String("switch"))
            model.setCurrentIndex(2);
        else if (action == QLatin1String("new"))
            model.newSession();
        else if (action == QLatin1String("import"))
            model.importSessions({Session::makeNew(WritingMode::deep), Session::makeNew(WritingMode::deep)});
        else if (action == QLatin1String("delete other"))
            model.deleteAt({2});
        else
            model.deleteAt({0});

        QVERIFY(h.settle());
        const Session *target = findSession(model.sessions(), answered);
        if (action == QLatin1String("delete answered")) {
            QVERIFY(!target);
        } else {
            QVERIFY(target);
            QCOMPARE(target->messages.size(), 2);
            QCOMPARE(target->messages.last().text, QStringLiteral("一二三"));
        }
        // No other conversation received anything.
        for (const Session &session : model.sessions()) {
            if (session.id != answered)
                QVERIFY2(session.messages.isEmpty(), qPrintable(session.title));
        }
        // The message list shows the current conversation as it is.
        QAbstractItemModel *rows = model.messageModel();
        QCOMPARE(rows->rowCount(), model.current().messages.size());
        if (rows->rowCount() > 0) {
            QCOMPARE(rows->index(rows->rowCount() - 1, 0).data(rows->roleNames().key("text")).toString(),
                     model.current().messages.last().text);
        }
        QCOMPARE(h.shape(h.onDisk()), h.shape(model.sessions()));
    }

    void overlappingAnswersFillTheirOwnMessages()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        h.server.enqueue(pausedStream());
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("乙")}));
        QVERIFY(model.send(QStringLiteral("甲问")));
        QTRY_COMPARE(model.current().messages.last().text, QStringLiteral("一"));
        QVERIFY(model.send(QStringLiteral("乙问")));
        QTRY_COMPARE(model.current().messages.at(1).text, QStringLiteral("一二三"));
        QTRY_COMPARE(model.current().messages.last().text, QStringLiteral("乙"));
        QVERIFY(h.settle());
        QCOMPARE(model.current().messages.size(), 4);
        QCOMPARE(model.current().messages.at(2).text, QStringLiteral("乙问"));
    }

    void failures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("before any piece") << FakeReply::json(500, "boom") << QString()
                                          << ApiError::http(500, QStringLiteral("boom")).description();
        QTest::newRow("after some pieces")
            << FakeReply::eventStream().chunk(FakeReply::contentEvent(QStringLiteral("半句"))).thenDrop()
            << QStringLiteral("半句") << QString();
    }

    void failures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, kept);
        QFETCH(QString, error);
        AppModelHarness h;
        h.server.enqueue(reply);
        QVERIFY(h.model.send(QStringLiteral("问")));
        QVERIFY(h.settle());
        QVERIFY(!h.model.errorText().isEmpty());
        if (!error.isEmpty())
            QCOMPARE(h.model.errorText(), error);
        const QList<Message> messages = h.model.current().messages;
        QCOMPARE(messages.size(), kept.isEmpty() ? 1 : 2);
        QCOMPARE(messages.first().text, QStringLiteral("问"));
        if (!kept.isEmpty())
            QCOMPARE(messages.last().text, kept);
        QCOMPARE(h.model.messageModel()->rowCount(), messages.size());
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(messages));
        QVERIFY(h.usage.records().isEmpty());
    }

    void stopKeepsWhatArrived_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("kept");
        QTest::newRow("after a piece")
            << FakeReply::eventStream().chunk(FakeReply::contentEvent(QStringLiteral("前半"))).thenStall()
            << QStringLiteral("前半");
        QTest::newRow("before any piece") << FakeReply::silence() << QString();
    }

    void stopKeepsWhatArrived()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, kept);
        AppModelHarness h;
        h.server.enqueue(reply);
        QVERIFY(h.model.send(QStringLiteral("讲个故事")));
        QVERIFY(h.server.waitForRequests(1));
        if (!kept.isEmpty())
            QTRY_COMPARE(h.model.current().messages.last().text, kept);
        h.model.stop();
        QVERIFY(!h.model.isStreaming());
        QTRY_COMPARE(h.model.errorText(), ClientError::cancelled().description());
        const QList<Message> messages = h.model.current().messages;
        QCOMPARE(messages.size(), kept.isEmpty() ? 1 : 2);
        QCOMPARE(messages.last().text, kept.isEmpty() ? QStringLiteral("讲个故事") : kept);
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(messages));
    }

    void requestsCarryTheChannelsKey_data()
    {
        QTest::addColumn<QString>("channelKey");
        QTest::addColumn<QString>("otherChannelKey");
        QTest::addColumn<QString>("defaultKey");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("described");
        const auto row = [](const char *name, const char *channel, const char *other, const char *fallback,
                            const char *sent, const QString &described) {
            QTest::newRow(name) << QString::fromLatin1(channel) << QString::fromLatin1(other)
                                << QString::fromLatin1(fallback) << QString::fromLatin1(sent) << described;
        };
        const QString fromChannel = QStringLiteral("sk-c••••nnel（通道「第二家」的 Key）");
        row("channel key wins", "sk-channel", "sk-other", "sk-default", "sk-channel", fromChannel);
        row("default without a channel key", "", "sk-other", "sk-default", "sk-default",
            QStringLiteral("sk-d••••ault（默认 Key）"));
        row("channel key alone", "sk-channel", "", "", "sk-channel", fromChannel);
        row("no key at all", "", "sk-other", "", "", QStringLiteral("未配置"));
    }

    void requestsCarryTheChannelsKey()
    {
        QFETCH(QString, channelKey);
        QFETCH(QString, otherChannelKey);
        QFETCH(QString, defaultKey);
        QFETCH(QString, sent);
        QFETCH(QString, described);
        AppModelHarness h(false);
        // Two channels on the fake service; the second one is chosen.
        const Provider other = *h.providers.current();
        const Provider chosen = h.providers.add(QStringLiteral("第二家"), h.server.baseUrl(),
                                                QStringLiteral("m2"), ProviderKind::openaiCompatible);
        h.providers.select(chosen.id);
        h.model.chooseProvider(chosen);
        h.providers.keychain()->setKey(channelKey, chosen.id);
        h.providers.keychain()->setKey(otherChannelKey, other.id);
        h.model.setAPIKey(defaultKey);
        QVERIFY(h.settleKeys());
        QCOMPARE(h.model.requestKeyText(), described);

        if (sent.isEmpty()) {
            QVERIFY(!h.model.send(QStringLiteral("你好")));
            QCOMPARE(h.model.errorText(), noKeyText());
            QString tested;
            h.model.testConnection([&](const QString &text) { tested = text; });
            QTRY_COMPARE(tested, QStringLiteral("先填 API Key"));
            QVERIFY(h.server.requests().isEmpty());
            return;
        }
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("在")}));
        QVERIFY(h.model.send(QStringLiteral("你好")));
        QVERIFY(h.settle());
        h.server.enqueue(FakeReply::modelList({QStringLiteral("m2")}));
        QString tested;
        h.model.testConnection([&](const QString &text) { tested = text; });
        QTRY_VERIFY(!tested.isEmpty());
        QCOMPARE(h.server.requests().size(), 2);
        for (const auto &request : h.server.requests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + sent.toUtf8());
        QCOMPARE(h.server.requests().first().jsonBody().value(QStringLiteral("model")).toString(),
                 QStringLiteral("m2"));
    }

    // The window's start does not wait for the keychain, which may be
    // asking the person to unlock it; a question asked meanwhile shows at
    // once and goes out when the keys are known.
    void startAndSendsDoNotWaitForTheKeychain_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("error");
        QTest::newRow("key arrives") << QStringLiteral("sk-unlocked-00001") << false << QString();
        QTest::newRow("no key after all") << QString() << false << noKeyText();
        QTest::newRow("stopped while waiting")
            << QStringLiteral("sk-unlocked-00001") << true << ClientError::cancelled().description();
    }

    void startAndSendsDoNotWaitForTheKeychain()
    {
        QFETCH(QString, storedKey);
        QFETCH(bool, stopped);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QNetworkAccessManager network;
        FakeModelServer server;
        auto keychain = std::make_shared<platform::InMemoryKeychain>();
        if (!storedKey.isEmpty())
            keychain->setItem(Store::apiKeyAccount(), storedKey);
        keychain->holdJobs();
        Store store(keychain, dir.path());
        ProviderStore providers(keychain, dir.path());
        UsageStore usage(dir.path());
        AppModel model(AppModelServices{&store, &providers, &usage, &network});
        model.bootstrap();
        QVERIFY(model.isBootstrapped());
        QCOMPARE(model.requestKeyText(), QStringLiteral("正在读取钥匙环…"));
        model.setProperty("providerBaseURL", server.baseUrl());

        server.enqueue(FakeReply::streamOf({QStringLiteral("好")}));
        QVERIFY(model.send(QStringLiteral("先问一句")));
        QVERIFY(model.isStreaming());
        QCOMPARE(model.current().messages.size(), 2);
        if (stopped)
            model.stop();
        keychain->releaseJobs();
        QTRY_VERIFY(!model.isStreaming());
        QTRY_VERIFY(model.requestKey().isKnown());

        QCOMPARE(model.errorText(), error);
        const QList<Message> messages = model.current().messages;
        QCOMPARE(messages.first().text, QStringLiteral("先问一句"));
        if (error.isEmpty()) {
            QCOMPARE(server.requests().size(), 1);
            QCOMPARE(server.requests().first().header("Authorization"),
                     QByteArray("Bearer ") + storedKey.toUtf8());
            QCOMPARE(messages.size(), 2);
            QCOMPARE(messages.last().text, QStringLiteral("好"));
        } else {
            QVERIFY(server.requests().isEmpty());
            QCOMPARE(messages.size(), 1); // the empty answer is gone, the question stays
        }
        QCOMPARE(AppModelHarness::shape(store.loadSessions().first().messages),
                 AppModelHarness::shape(messages));
    }

    void regenerateAsksAgainWithoutRepeating()
    {
        AppModelHarness h;
        AppModel &model = h.model;
        h.server.enqueue(FakeReply::streamOf({QStringLiteral("答一")}));
        model.send(QStringLiteral("问题"));
        QVERIFY(h.settle());
        const Message question = model.current().messages.first();

        h.server.enqueue(FakeReply::streamOf({QStringLiteral("答二")}));
        model.regenerate();
        QVERIFY(model.isStreaming());
        QVERIFY(h.settle());
        const QList<Message> messages = model.current().messages;
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.first(), question);
        QCOMPARE(messages.last().role, Role::assistant);
        QCOMPARE(messages.last().text, QStringLiteral("答二"));
        const QJsonArray sent = h.lastRequestMessages();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(contentAt(sent, 1), QStringLiteral("问题"));
        QCOMPARE(h.shape(h.onDisk().first().messages), h.shape(messages));

        // With no question at all, only the trailing answer goes.
        Session lonely = Session::makeNew(WritingMode::normal);
        lonely.messages.append(Message(QUuid::createUuid(), Role::assistant, QStringLiteral("独白"),
                                       QDateTime::currentDateTimeUtc(), std::nullopt, {}));
        model.importSessions({lonely});
        model.setCurrentIndex(0);
        QCOMPARE(model.current().id, lonely.id);
        model.regenerate();
        QVERIFY(!model.isStreaming());
        QVERIFY(model.current().messages.isEmpty());
        QCOMPARE(model.messageModel()->rowCount(), 0);
        QCOMPARE(h.server.requests().size(), 2);
    }

    void attachmentsGoIntoTheRequest()
    {
        AppModelHarness h;
        const Attachments files(h.dir.path());
        const AttachmentResult note
            = files.saveText(QStringLiteral("第一行\n第二行"), QStringLiteral("笔记.txt"));
        const AttachmentResult picture
            = files.saveImage(QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("图.png"));
        const AttachmentResult big
            = files.saveText(QString(101 * 1024, QLatin1Char('a')), QStringLiteral("大.txt"));
        QVERIFY(note.ok() && picture.ok() && big.ok());
        const QList<Attachment> attached{note.attachment(), picture.attachment(), big.attachment()};
        AttachmentDraft draft(files);
        draft.setItems(attached);

        // Attachments without words send nothing and stay in the draft.
        QVERIFY(!h.model.sendDraft(QStringLiteral("  "), &draft));
        QCOMPARE(draft.items(), attached);
        QCOMPARE(draft.errorText(), QStringLiteral("先写一句话，再连同附件一起发送"));
        QVERIFY(h.model.current().messages.isEmpty());

        h.server.enqueue(FakeReply::streamOf({QStringLiteral("看到了")}));
        QVERIFY(h.model.sendDraft(QStringLiteral("看看这些"), &draft));
        QVERIFY(draft.isEmpty());
        QCOMPARE(draft.errorText(), QString());
        QVERIFY(h.settle());

        const Message stored = h.model.current().messages.first();
        QCOMPARE(stored.text, QStringLiteral("看看这些"));
        QCOMPARE(stored.attachments, attached);
        for (const Attachment &attachment : attached)
            QVERIFY(files.exists(attachment));
        const QString expected = QStringLiteral("看看这些\n\n[附件：") + note.attachment().fileName
            + QStringLiteral("]\n第一行\n第二行") + Attachments::messageSuffix(attached);
        QCOMPARE(contentAt(h.lastRequestMessages(), 1), expected);
    }
};

KORVA_TEST_MAIN(AppModelTest)
#include "tst_app_model.moc"
