/*
 * Drives ApiClient against a fake model server on the local machine and checks both what goes out
 * on the wire and what comes back as pieces, answers and errors. A typical test queues a
 * FakeReply, starts a call through run, which turns the event loop until the call finishes, then
 * compares the returned Outcome and the requests the server recorded. Replies must be queued
 * before the call starts, and they are served in the order they were queued. The server is shared
 * through m_server and is new for each test row, so neither queued replies nor recorded requests
 * carry over. Tests that must look at a call before it ends, or end it themselves, start it
 * directly instead of using run.
 */
#include "TestMain.h"

#include "FakeModelServer.h"
#include "client/ApiClient.h"
#include "client/NetworkAccess.h"
#include "platform/Graphemes.h"
#include "prompts/Prompts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;
using korva::test::RecordedRequest;

// Test tables store their cells as QVariant, so a type used with addColumn and QFETCH must be
// known to the meta-type system. The macro specialises a Qt template and therefore has to stand
// outside any namespace.
Q_DECLARE_METATYPE(korva::test::FakeReply)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Eleven characters long, which matters for the masking tests: the expected mask keeps the first
// four, "sk-t", and the last four, "-123", and puts four dots in place of the three between them.
const QString testKey = QStringLiteral("sk-test-123");

// The test tables carry this as an int, a type the meta-type system already knows, and the test
// casts it back with CallKind(kind).
enum class CallKind {
    complete,
    stream,
    models
};

Message message(Role role, const QString &text)
{
    return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc(), std::nullopt, {});
}

QList<Message> oneQuestion()
{
    return {message(Role::user, QStringLiteral("你好"))};
}

// Turns the event loop while it waits, which the calls need to make progress. It returns false
// when the call is still running after the timeout, so the result has to be checked.
bool waitFinished(const ApiCall &call, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return call.isFinished(); }, timeoutMs);
}

// Counts the requests handed to the network, so a test sees that none was.
class CountingNetworkAccess : public QNetworkAccessManager
{
public:
    // Stays 0 when a call fails before sending, and also for streams, which do not go through the
    // manager.
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        // get, post and the other request methods of QNetworkAccessManager all end up in this
        // virtual method, so one counter here covers them.
        ++requests;
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

// Empty when the call has no error. Comparing it with an empty string therefore checks for
// success, and on a mismatch the test log shows the error's text.
QString errorText(const ApiCall &call)
{
    return call.error() ? call.error()->description() : QString();
}

// Whatever the call, how it ended.
struct Outcome
{
    // Owns the call, so errors and answers read from it are valid for as long as the Outcome
    // lives.
    std::unique_ptr<ApiCall> call;
    // Filled by the piece handler of a stream, in order of arrival. It stays empty for the other
    // two kinds.
    QStringList pieces;
    // Expected to be exactly 1 after a call, whether it succeeded or failed.
    int finishedSignals = 0;

    QString answer() const
    {
        // A model list call is not a ChatCall, so the cast gives null and the answer is empty
        // instead of the caller having to know the kind.
        if (auto *chat = qobject_cast<ChatCall *>(call.get()))
            return chat->answer();
        return {};
    }
};

// A base address from a test table: %1 stands for the given address.
QString filled(const QString &base, const QString &address)
{
    // arg prints a warning when the string has no place marker, so a base without %1 is passed on
    // unchanged. With a marker, "%1/api" becomes the given address followed by "/api".
    return base.contains(QLatin1String("%1")) ? base.arg(address) : base;
}

QByteArray repeated(const QByteArray &unit, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += unit;
    return bytes;
}

// Typed as qsizetype so that products such as 4 * MiB have the exact type of the answerBytes
// column; a test table rejects a cell whose type differs from its column.
constexpr qsizetype MiB = 1024 * 1024;

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the test of the same name, which then runs once per row. The helpers are private methods but not
// slots, so they are not taken for tests.
class ApiClientTest : public QObject
{
    Q_OBJECT

private:
    // Set by init and released by cleanup, so it is valid inside a test or its row but not inside
    // a _data slot. That is why the tables write %1 for the server's address.
    std::unique_ptr<FakeModelServer> m_server;

    // Starts from the default settings and replaces only the address and the model name, so other
    // values a test relies on are the defaults unless it sets them itself.
    AppSettings settings(const QString &baseURL) const
    {
        AppSettings settings = AppSettings::makeDefault();
        settings.provider.baseURL = baseURL;
        settings.provider.model = QStringLiteral("test-model");
        return settings;
    }

    ApiClient client(const QString &key = testKey) const { return client(m_server->baseUrl(), key); }

    // Returns the client by value, and several tests start a call on that temporary. The client is
    // then gone at the end of the statement while the call is still running, so a call must not
    // depend on its client staying alive.
    ApiClient client(const QString &baseURL, const QString &key) const
    {
        return ApiClient(settings(baseURL), key, sharedNetworkAccess());
    }

    // Starts one call and waits for its end.
    Outcome run(const ApiClient &client, CallKind kind, const QList<Message> &messages = oneQuestion(),
                WritingMode mode = WritingMode::normal)
    {
        // The piece handler and the finished handler both write into this local by reference, so
        // the wait has to come before the return.
        Outcome outcome;
        switch (kind) {
        case CallKind::complete:
            outcome.call.reset(client.complete(messages, mode));
            break;
        case CallKind::stream:
            outcome.call.reset(client.stream(
                messages, mode, [&outcome](const QString &piece) { outcome.pieces.append(piece); }));
            break;
        case CallKind::models:
            outcome.call.reset(client.listModels());
            break;
        }
        // Connected only after the call has started. This works because a call reports its end
        // from the event loop and not from inside the starting method; failsBeforeSending checks
        // that even for calls that never send anything. An earlier signal would be missed and
        // finishedSignals would stay 0.
        connect(outcome.call.get(), &ApiCall::finished, this, [&outcome] { ++outcome.finishedSignals; });
        // QVERIFY returns from the enclosing function without a value, which does not compile in a
        // function that returns an Outcome. Inside the lambda it compiles; a timeout is recorded
        // as a failure and run still returns the outcome.
        [&] { QVERIFY(waitFinished(*outcome.call)); }();
        return outcome;
    }

    static QStringList keys(const QJsonObject &object)
    {
        // Sorted so that the comparison depends on which members exist and not on the order in
        // which they are listed.
        QStringList names = object.keys();
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test and again before each row of a table.
        m_server = std::make_unique<FakeModelServer>();
        QVERIFY(m_server->isListening());
    }

    void cleanup() { m_server.reset(); }

    void chatRequestCarriesExactlyTheNamedHeadAndBody_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::newRow("complete") << false;
        QTest::newRow("stream") << true;
    }

    void chatRequestCarriesExactlyTheNamedHeadAndBody()
    {
        QFETCH(bool, streaming);
        // The reply has to match the kind of call: a stream gets events, a complete call gets one
        // JSON object.
        m_server->enqueue(streaming ? FakeReply::streamOf({"a"}) : FakeReply::chatAnswer("a"));
        AppSettings chosen = settings(m_server->baseUrl());
        chosen.temperature = 0.1; // the mode's temperature is sent instead
        chosen.maxTokens = 777;
        const ApiClient client(chosen, testKey, sharedNetworkAccess());
        Message answered = message(Role::assistant, QStringLiteral("答：\n第一行"));
        // The expected messages below hold only role and content, so this shows that reasoning
        // kept in the history is not sent back to the service.
        answered.reasoning = QStringLiteral("想一想");
        // Five messages go in and four objects come out. The system message "S" gives way to the
        // prompt of the mode, the empty assistant message is left out, and the other three keep
        // their order and their exact text, including the spaces around the last question.
        const Outcome outcome
            = run(client, streaming ? CallKind::stream : CallKind::complete,
                  {message(Role::system, "S"), message(Role::user, "问"), answered,
                   message(Role::user, " 再问 "), message(Role::assistant, "")}, // left by a crash
                  WritingMode::deep);
        QVERIFY2(outcome.call->succeeded(), qPrintable(errorText(*outcome.call)));

        // Checked before first() is used, which requires a list that is not empty.
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.target, "/chat/completions");
        QCOMPARE(request.header("Content-Type"), "application/json");
        QCOMPARE(request.header("Authorization"), "Bearer " + testKey.toUtf8());
        // Besides ours, only the headers the transport adds by itself.
        const QSet<QByteArray> transportHeaders{
            "host", "content-length", "connection", "accept-encoding", "accept-language", "user-agent"};
        // Goes through the whole head, so a header that is neither ours nor in the set fails the
        // test and is named in the message. Names are lowered first because HTTP header names
        // ignore case.
        for (const auto &[name, value] : request.headers) {
            const QByteArray lower = name.toLower();
            QVERIFY2(lower == "content-type" || lower == "authorization" || transportHeaders.contains(lower),
                     name.constData());
        }

        const QJsonObject body = request.jsonBody();
        QCOMPARE(keys(body), (QStringList{"max_tokens", "messages", "model", "stream", "temperature"}));
        QCOMPARE(body["model"].toString(), "test-model");
        // Compared as a JSON value and not through toBool, which would give false for a missing
        // member as well and so hide it in the "complete" row.
        QCOMPARE(body["stream"], QJsonValue(streaming));
        // The value that belongs to WritingMode::deep, clearly apart from the 0.1 in the settings.
        QCOMPARE(body["temperature"].toDouble(), 0.3);
        // Looks at the raw bytes because a parsed number cannot tell 777 from 777.0.
        QVERIFY(request.body.contains("\"max_tokens\":777")); // an integer
        // The line break inside the assistant's text is escaped in JSON as a backslash and an n,
        // so a raw line feed could only come from the formatting of the document.
        QVERIFY(!request.body.contains('\n')); // compact
        const QJsonArray expected{
            QJsonObject{{"role", "system"}, {"content", Prompts::system(WritingMode::deep)}},
            QJsonObject{{"role", "user"}, {"content", "问"}},
            QJsonObject{{"role", "assistant"}, {"content", "答：\n第一行"}},
            QJsonObject{{"role", "user"}, {"content", " 再问 "}},
        };
        QCOMPARE(body["messages"].toArray(), expected);
    }

    void systemPromptOfTheRequest_data()
    {
        // The optional keeps "no override" apart from "override with empty text", which the first
        // and last rows expect to behave differently.
        QTest::addColumn<std::optional<QString>>("systemOverride");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mode prompt") << std::optional<QString>() << Prompts::system(WritingMode::expert);
        QTest::newRow("override") << std::optional<QString>("角色扮演") << QStringLiteral("角色扮演");
        // An empty override still replaces the prompt of the mode: the system object is sent with
        // empty content, not dropped and not filled with the default.
        QTest::newRow("empty override") << std::optional<QString>(QString()) << QString();
    }

    // Also: a history of only system messages sends the system object alone.
    void systemPromptOfTheRequest()
    {
        QFETCH(std::optional<QString>, systemOverride);
        QFETCH(QString, expected);
        m_server->enqueue(FakeReply::chatAnswer("a"));
        // The this-> is needed because the new variable is already in scope in its own initialiser
        // and would hide the method of the same name.
        ApiClient client = this->client();
        client.setSystemOverride(systemOverride);
        // The outcome is ignored because the request is what is under test. The old system message
        // from the history must not appear in it, with or without an override.
        run(client, CallKind::complete, {message(Role::system, "旧的系统提示")}, WritingMode::expert);

        QCOMPARE(m_server->requests().size(), 1);
        const QJsonArray messages = m_server->requests().first().jsonBody()["messages"].toArray();
        QCOMPARE(messages, (QJsonArray{QJsonObject{{"role", "system"}, {"content", expected}}}));
    }

    void addressFromTheBaseAddress_data()
    {
        QTest::addColumn<QString>("base"); // %1 is the fake server's address
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("target");
        const int chat = int(CallKind::stream);
        const int models = int(CallKind::models);
        // White space is trimmed from both ends first and trailing slashes go next: the text
        // becomes "%1//", then "%1", and "/chat/completions" is appended. In the other order the
        // slashes would be hidden behind the spaces.
        QTest::newRow("spaces and two slashes") << " \t%1//  \n" << chat << QByteArray("/chat/completions");
        QTest::newRow("path kept") << "%1/api" << chat << QByteArray("/api/chat/completions");
        // Only the slashes at the end are dropped. The path "/v1" stays, and the endpoint is
        // joined to it with a single slash.
        QTest::newRow("path and slashes") << "%1/v1///" << chat << QByteArray("/v1/chat/completions");
        QTest::newRow("models, two slashes") << "%1//" << models << QByteArray("/models");
        QTest::newRow("models, path") << " %1/api/ " << models << QByteArray("/api/models");
    }

    void addressFromTheBaseAddress()
    {
        QFETCH(QString, base);
        QFETCH(int, kind);
        QFETCH(QByteArray, target);
        // A reply of the wrong form could make the call fail, and the check for success would then
        // hide what the address was.
        m_server->enqueue(kind == int(CallKind::models) ? FakeReply::modelList({"m"})
                                                        : FakeReply::streamOf({"a"}));
        const Outcome outcome = run(client(filled(base, m_server->baseUrl()), testKey), CallKind(kind));
        QVERIFY2(outcome.call->succeeded(), qPrintable(errorText(*outcome.call)));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().target, target);
    }

    void failsBeforeSending_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        const QString noKey = QStringLiteral("还没有配置 API Key，去「设置」里填一个");
        const QString badURL = QStringLiteral("通道地址不正确");
        // An empty key stops complete and stream before sending. The model list is not in this
        // group because it is sent even with an empty key, as keyIsSentAsGiven shows.
        QTest::newRow("no key, complete") << "%1"
                                          << "" << int(CallKind::complete) << noKey;
        QTest::newRow("no key, stream") << "%1"
                                        << "" << int(CallKind::stream) << noKey;
        QTest::newRow("space in the host")
            << "http://two words" << testKey << int(CallKind::stream) << badURL;
        // The host is valid here and the key is present, so the space in the path alone is enough
        // for the address to be refused.
        QTest::newRow("space in the path") << "%1/v 1" << testKey << int(CallKind::complete) << badURL;
        QTest::newRow("models, space in the host")
            << "https://api deepseek.com" << testKey << int(CallKind::models) << badURL;
    }

    void failsBeforeSending()
    {
        QFETCH(QString, base);
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QString, description);
        // Declared before the client and the call, so it is destroyed after them and outlives
        // their use of it.
        CountingNetworkAccess network;
        const ApiClient client(settings(filled(base, m_server->baseUrl())), key, network);
        QStringList pieces;
        std::unique_ptr<ApiCall> call;
        // The calls are started by hand because run returns only after the end, while this test
        // has to look at the call before the event loop turns.
        switch (CallKind(kind)) {
        case CallKind::complete:
            call.reset(client.complete(oneQuestion(), WritingMode::normal));
            break;
        case CallKind::stream:
            call.reset(client.stream(oneQuestion(), WritingMode::normal,
                                     [&](const QString &piece) { pieces << piece; }));
            break;
        case CallKind::models:
            call.reset(client.listModels());
            break;
        }
        // The spy records signals from here on, so it would miss one sent while the call was being
        // started.
        QSignalSpy finished(call.get(), &ApiCall::finished);
        QVERIFY(!call->isFinished()); // the caller can still connect
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        // A missing key or a malformed address counts as an api error, not as a transport error,
        // since the network was never involved.
        QCOMPARE(call->error()->kind(), ClientError::Kind::api);
        QCOMPARE(call->error()->description(), description);
        QVERIFY(pieces.isEmpty());
        QCOMPARE(network.requests, 0);
    }

    void keyIsSentAsGiven()
    {
        // The two replies are used in order: the answer for the chat call and the list for the
        // models call.
        m_server->enqueue(FakeReply::chatAnswer("a"));
        m_server->enqueue(FakeReply::modelList({}));
        // Only an empty key counts as missing. A single space passes that check and is sent
        // without trimming.
        run(client(QStringLiteral(" ")), CallKind::complete);
        run(client(QString()), CallKind::models); // the caller checks the key first
        QCOMPARE(m_server->requests().size(), 2);
        // Two spaces follow the word: one belongs to the scheme and the other is the key itself.
        // The next line has just the first, as its key is empty.
        QCOMPARE(m_server->requests()[0].header("Authorization"), "Bearer  ");
        QCOMPARE(m_server->requests()[1].header("Authorization"), "Bearer ");
    }

    void aKeyWithALineBreakNeverReachesTheHead()
    {
        m_server->enqueue(FakeReply::json(401, R"({"error":"missing key"})"));
        // Written into the head as it stands, this key would end its line and start a second
        // header. The client leaves out the Authorization header as a whole, not just the part
        // after the break, and still sends the request.
        const Outcome outcome = run(client(QStringLiteral("sk-abc\r\nX-Injected: 1")), CallKind::stream);
        // The request went out without a key, so the failure is the service's own 401 and is
        // reported in the usual words for that status.
        QCOMPARE(errorText(*outcome.call), QStringLiteral("Key 无效或已过期（401）"));
        const RecordedRequest &request = m_server->requests().first();
        QVERIFY(!request.hasHeader("X-Injected"));
        QVERIFY(!request.hasHeader("Authorization"));
        QCOMPARE(request.header("Content-Type"), "application/json");
    }

    void transportErrorsPassOnWithQtsDescription_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        // The spaces are trimmed and nothing is left before the endpoint path, so the address has
        // no scheme. The error text shows that as an empty name between the quotation marks.
        QTest::newRow("empty base") << "   " << int(QNetworkReply::ProtocolUnknownError)
                                    << QStringLiteral("协议“”是未知的");
        QTest::newRow("no scheme") << "api.example.com" << int(QNetworkReply::ProtocolUnknownError)
                                   << QStringLiteral("协议“”是未知的");
        // Here %1 stands for a port number, unlike in the other tables where it stands for a full
        // address.
        QTest::newRow("refused") << "http://127.0.0.1:%1" << int(QNetworkReply::ConnectionRefusedError)
                                 << QStringLiteral("连接被拒绝");
    }

    void transportErrorsPassOnWithQtsDescription()
    {
        QFETCH(QString, base);
        QFETCH(int, code);
        QFETCH(QString, description);
        QTcpServer probe; // a port that nobody listens on
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        // Closing gives the port back, so a connection to it is refused at once instead of waiting
        // for an answer.
        probe.close();

        const Outcome outcome
            = run(client(filled(base, QString::number(closedPort)), testKey), CallKind::stream);
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(int(outcome.call->error()->networkError()), code);
        // Only searched for, not compared as a whole, so text around the expected words does not
        // matter.
        QVERIFY2(outcome.call->error()->description().contains(description),
                 qPrintable(outcome.call->error()->description()));
    }

    void httpErrors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("description");

        const int complete = int(CallKind::complete);
        const int stream = int(CallKind::stream);
        const int models = int(CallKind::models);
        const QString unauthorized = QStringLiteral("Key 无效或已过期（401）");
        // The description of a 401 is a fixed sentence that leaves this body out, while the error
        // still keeps the body for callers. The 429 row works the same way.
        const QByteArray authBody = R"({"error":{"message":"Authentication Fails"}})";

        QTest::newRow("401 complete")
            << complete << FakeReply::json(401, authBody) << QString(authBody) << unauthorized;
        QTest::newRow("401 stream") << stream << FakeReply::json(401, authBody) << QString(authBody)
                                    << unauthorized;
        QTest::newRow("401 models") << models << FakeReply::json(401, authBody) << QString(authBody)
                                    << unauthorized;
        QTest::newRow("429") << stream << FakeReply::json(429, "slow down") << "slow down"
                             << QStringLiteral("请求太频繁或额度用尽（429）");

        // 500 characters: the error keeps them in full, but the description quotes only the first
        // 120.
        const QByteArray longBody = repeated("0123456789", 50);
        QTest::newRow("418 with 500 characters")
            << complete << FakeReply::text(418, "text/plain", longBody) << QString(longBody)
            << QStringLiteral("请求失败 HTTP 418：") + QString(longBody.left(120));

        // The description counts what a reader sees as one character.
        const QString family = QStringLiteral("👨‍👩‍👧");
        // One family is three emoji joined by two invisible joiners, which makes 8 UTF-16 units.
        // The 130 families take 1040 units and the first 120 take 960, so a cut at 120 units would
        // have shown only 15 of them.
        const QString families = family.repeated(130);
        QTest::newRow("cut at user-perceived characters")
            << complete << FakeReply::text(500, "text/plain", families.toUtf8()) << families
            << QStringLiteral("请求失败 HTTP 500：") + family.repeated(120);

        // The body of a failed stream is collected line by line and joined without the line ends,
        // so "upstream" and "error" run together. The next row shows that a complete call keeps
        // the line break.
        QTest::newRow("stream error body lines are joined")
            << stream << FakeReply::text(500, "text/plain", "upstream\r\nerror\n") << "upstreamerror"
            << QStringLiteral("请求失败 HTTP 500：upstreamerror");
        QTest::newRow("complete keeps the body as sent")
            << complete << FakeReply::text(502, "text/plain", "bad\ngateway")
            << QStringLiteral("bad\ngateway") << QStringLiteral("请求失败 HTTP 502：bad\ngateway");
        // Bytes that are not valid UTF-8 give an empty body, so the description stops after its
        // colon instead of showing replacement characters.
        QTest::newRow("body not UTF-8") << complete << FakeReply::text(500, "text/plain", "\xff\xfe")
                                        << QString() << QStringLiteral("请求失败 HTTP 500：");
        QTest::newRow("404 models") << models << FakeReply::text(404, "text/html", "<h1>Not Found</h1>")
                                    << "<h1>Not Found</h1>"
                                    << QStringLiteral("请求失败 HTTP 404：<h1>Not Found</h1>");
        // The status is looked at before the content type: the data line is not parsed as an event
        // but kept as the text of the error.
        QTest::newRow("error status as an event stream")
            << stream << FakeReply(503).contentType("text/event-stream").chunk("data: busy\n") << "data: busy"
            << QStringLiteral("请求失败 HTTP 503：data: busy");
    }

    void httpErrors()
    {
        QFETCH(int, kind);
        QFETCH(FakeReply, reply);
        QFETCH(QString, body);
        QFETCH(QString, description);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind(kind));
        QVERIFY(outcome.call->error());
        // Refers into the error held by the outcome, which stays alive until the end of the test.
        const std::optional<ApiError> &error = outcome.call->error()->apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), ApiError::Kind::http);
        QCOMPARE(error->status(), reply.status());
        QCOMPARE(error->body(), body);
        QCOMPARE(error->description(), description);
        // Text from an error body must never reach the piece handler, where it would look like
        // part of an answer.
        QVERIFY(outcome.pieces.isEmpty());
    }

    void completeReadsOneWholeReply_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("description"); // empty on success

        const QString unreadable = QStringLiteral("返回内容无法解析：");
        QTest::newRow("answer") << FakeReply::chatAnswer("你好！") << "你好！" << QString();
        // An empty string is a valid answer here and no error, unlike a missing or null content.
        QTest::newRow("empty answer") << FakeReply::chatAnswer("") << "" << QString();
        QTest::newRow("extra members ignored")
            << FakeReply::json(200,
                               R"({"choices":[{"message":{"content":"a","reasoning_content":"r"},)"
                               R"("finish_reason":"stop"}],"usage":{"total_tokens":3}})")
            << "a" << QString();

        // The description quotes the first 160 characters, not bytes: the opening tags take 27 of
        // them, so 133 characters of the Chinese text follow.
        const QByteArray page = "<!DOCTYPE html><html><body>" + repeated("页面", 100) + "</body></html>";
        QTest::newRow("HTML page") << FakeReply::text(200, "text/html", page) << QString()
                                   << unreadable + QString(page).left(160);
        // Reasoning does not stand in for a missing answer. The content is null, so the reply
        // counts as unreadable even though it holds text.
        const QByteArray nullContent
            = R"({"choices":[{"message":{"content":null,"reasoning_content":"只有推理"}}]})";
        QTest::newRow("null content with reasoning")
            << FakeReply::json(200, nullContent) << QString() << unreadable + QString(nullContent);
        QTest::newRow("no choices") << FakeReply::json(200, R"({"choices":[]})") << QString()
                                    << unreadable + R"({"choices":[]})";
        QTest::newRow("empty body") << FakeReply::json(200, "") << QString() << unreadable;
        // One invalid byte makes the whole reply unreadable and there is no text to quote, so the
        // description ends after its colon, just as it does for an empty body.
        QTest::newRow("not UTF-8") << FakeReply::json(200, "{\"choices\":\xff}") << QString() << unreadable;
    }

    void completeReadsOneWholeReply()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, answer);
        QFETCH(QString, description);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::complete);
        // An empty description in the table means that the call has to succeed.
        QCOMPARE(errorText(*outcome.call), description);
        QCOMPARE(outcome.answer(), answer);
        QCOMPARE(outcome.finishedSignals, 1);
    }

    void streamReadsEvents_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("description"); // empty on success

        const QString empty = QStringLiteral("返回内容无法解析：流式返回为空");
        QTest::newRow("three pieces")
            << FakeReply::streamOf({"你", "好", "！"}, 5) << QStringList{"你", "好", "！"} << QString();
        // These two rows repeat the plain case with the other line ends that event streams allow,
        // a carriage return with a line feed and a carriage return alone.
        QTest::newRow("CR LF") << FakeReply::streamOf({"a", "b"}, 0, "\r\n") << QStringList{"a", "b"}
                               << QString();
        QTest::newRow("bare CR") << FakeReply::streamOf({"a", "b"}, 0, "\r") << QStringList{"a", "b"}
                                 << QString();
        // Of these events only "a" and "b" carry text. A comment, the fields event, id and retry,
        // a delta with only a role, an empty or null content and reasoning are passed over without
        // a piece. The line starting with "Data:" is ignored because field names are
        // case-sensitive, so "x" never arrives.
        QTest::newRow("comments, names, ids, empty and reasoning pieces")
            << FakeReply::eventStream()
                   .chunk(": keep-alive\n\n")
                   .chunk("event: message\nid: 1\nretry: 10\n" + FakeReply::contentEvent("a"))
                   .chunk(FakeReply::dataLine(R"({"choices":[{"delta":{"role":"assistant"}}]})") + "\n")
                   .chunk(FakeReply::contentEvent(""))
                   .chunk(FakeReply::reasoningEvent("想"))
                   .chunk(FakeReply::dataLine(R"({"choices":[{"delta":{"content":null}}]})") + "\n")
                   .chunk("Data: " + FakeReply::contentEvent("x"))
                   .chunk(FakeReply::contentEvent("b"))
                   .chunk(FakeReply::doneEvent())
            << QStringList{"a", "b"} << QString();
        // Reasoning and empty content give no piece, so even a stream that ends properly with its
        // done event fails as empty.
        QTest::newRow("only reasoning") << FakeReply::eventStream()
                                               .chunk(FakeReply::reasoningEvent("想"))
                                               .chunk(FakeReply::contentEvent(""))
                                               .chunk(FakeReply::doneEvent())
                                        << QStringList{} << empty;
        // The closing marker is not required: once text has arrived, the normal end of the reply
        // is enough for success.
        QTest::newRow("ends without DONE") << FakeReply::eventStream()
                                                  .chunk(FakeReply::contentEvent("a"))
                                                  .chunk(FakeReply::contentEvent("b"))
                                           << QStringList{"a", "b"} << QString();
        QTest::newRow("ends without DONE at close") << FakeReply::eventStream()
                                                           .framing(FakeReply::Framing::UntilClose)
                                                           .chunk(FakeReply::contentEvent("a"))
                                                           .chunk(FakeReply::contentEvent("b"), 20)
                                                    << QStringList{"a", "b"} << QString();
        // The marker takes effect on its own line, without a space after the colon and without the
        // blank line that usually closes an event. What follows is dropped although it has already
        // been sent.
        QTest::newRow("DONE tight stops reading") << FakeReply::eventStream()
                                                         .chunk(FakeReply::contentEvent("a"))
                                                         .chunk("data:[DONE]\n")
                                                         .chunk(FakeReply::contentEvent("after"))
                                                  << QStringList{"a"} << QString();
        // The reply stalls after the marker and never ends, so the call can succeed only by
        // finishing at the marker itself. Spaces around the marker are ignored.
        QTest::newRow("DONE padded stops reading") << FakeReply::eventStream()
                                                          .chunk(FakeReply::contentEvent("a"))
                                                          .chunk("data:   [DONE]   \n")
                                                          .chunk(FakeReply::contentEvent("after"))
                                                          .thenStall()
                                                   << QStringList{"a"} << QString();
        QTest::newRow("empty event stream") << FakeReply::eventStream() << QStringList{} << empty;
        // An array, a string where a list belongs, a bare JSON string and a broken object are each
        // skipped without ending the stream, so the good event after them still counts.
        QTest::newRow("wrong shapes are skipped")
            << FakeReply::eventStream()
                   .chunk(FakeReply::dataLine("[1,2]") + FakeReply::dataLine(R"({"choices":"x"})")
                          + FakeReply::dataLine("\"text\"") + FakeReply::dataLine("{"))
                   .chunk(FakeReply::contentEvent("ok"))
                   .chunk(FakeReply::doneEvent())
            << QStringList{"ok"} << QString();
        // The first line is not JSON and is skipped. In the second, the byte C3 begins a two-byte
        // character that never continues, so it becomes U+FFFD and the rest is kept. A stream
        // tolerates bad bytes where a complete call refuses the whole reply.
        QTest::newRow("invalid UTF-8")
            << FakeReply::eventStream()
                   .chunk("data: \xff\xfe\n\n")
                   .chunk("data: {\"choices\":[{\"delta\":{\"content\":\"a\xc3\"}}]}\n\n")
                   .chunk(FakeReply::contentEvent("b"))
            << QStringList{"a\uFFFD", "b"} << QString();
    }

    void streamReadsEvents()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, pieces);
        QFETCH(QString, description);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), description);
        QCOMPARE(outcome.pieces, pieces);
        // A failed call has no answer, whatever pieces came before the failure.
        QCOMPARE(outcome.answer(), description.isEmpty() ? pieces.join(QString()) : QString());
        QCOMPARE(outcome.finishedSignals, 1);
    }

    // A line may be cut anywhere by the network, inside a character too.
    void streamReassemblesLinesCutBetweenReads()
    {
        // Mixes characters of three and four UTF-8 bytes with a line break that is escaped inside
        // the JSON, so there are many places where a careless split would show.
        const QStringList pieces{"你好", "，世界", "🙂！", "\n换行"};
        QByteArray stream;
        for (const QString &piece : pieces)
            stream += FakeReply::contentEvent(piece, "\r\n");
        stream += FakeReply::doneEvent("\r\n");
        FakeReply reply = FakeReply::eventStream();
        // Seven bytes do not line up with three-byte or four-byte characters, so cuts fall at
        // varying places, inside characters and possibly between the two bytes of a line end. The
        // last slice may be shorter, since mid stops at the end of the data.
        for (qsizetype at = 0; at < stream.size(); at += 7)
            reply.chunk(stream.mid(at, 7), 2);
        m_server->enqueue(reply);

        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), QString());
        QCOMPARE(outcome.pieces, pieces);
    }

    void streamReadsOneHugeDataLine()
    {
        // Its 3,900,000 bytes stay below the 4 MB limit on an answer, which is 4,194,304 bytes,
        // and the closing piece adds only three more.
        const QString huge = QStringLiteral("长").repeated(1'300'000); // 3.9 MB of UTF-8
        // Opens with a data line of three million characters that is not valid JSON. It is skipped
        // and does not count towards the answer; otherwise the limit would be passed.
        m_server->enqueue(FakeReply::eventStream()
                              .chunk("data: {\"choices\":[" + repeated("x", 3'000'000) + "\n")
                              .chunk(FakeReply::contentEvent(huge))
                              .chunk(FakeReply::contentEvent("尾"))
                              .chunk(FakeReply::doneEvent()));
        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), QString());
        QCOMPARE(outcome.pieces.size(), 2);
        // Uses a plain comparison because QCOMPARE would build a text of both values for its
        // message when they differ.
        QVERIFY(outcome.pieces.first() == huge);
        QCOMPARE(outcome.answer().size(), huge.size() + 1);
    }

    void streamFallsBackToAWholeReply_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("description");

        // Has "message" where a stream event has "delta", so it is the answer of a service that
        // ignored the request to stream.
        const QJsonObject whole{
            {"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", "整段回答"}}}}}}};
        // The indented form spreads one JSON object over many lines, so it can be read only after
        // the lines have been put together again.
        QTest::newRow("pretty-printed JSON")
            << FakeReply::json(200, QJsonDocument(whole).toJson(QJsonDocument::Indented))
            << QStringList{"整段回答"} << QString();
        QTest::newRow("no content type")
            << FakeReply(200).chunk(QJsonDocument(whole).toJson()) << QStringList{"整段回答"} << QString();
        // A whole reply with an empty answer succeeds and hands out one empty piece, whereas an
        // event stream without any text fails.
        QTest::newRow("empty answer") << FakeReply::chatAnswer("") << QStringList{""} << QString();

        const QByteArray page = "<html>\n<head><title>维护中</title></head>\n<body>"
            + repeated("稍后再试", 60) + "</body>\n</html>\n";
        // The lines of the reply are joined without their breaks before the text is quoted, so the
        // expected 160 characters are counted after the breaks are removed.
        const QString joined = QString(page).remove(u'\n');
        QTest::newRow("HTML page") << FakeReply::text(200, "text/html", page) << QStringList{}
                                   << QStringLiteral("返回内容无法解析：") + joined.left(160);
        QTest::newRow("empty body") << FakeReply::json(200, "") << QStringList{}
                                    << QStringLiteral("返回内容无法解析：");
        // The content type is matched with its exact case. This one is taken for a whole reply,
        // and the event line in it cannot be read as a JSON answer.
        QTest::newRow("event-stream in another case")
            << FakeReply::text(200, "text/Event-Stream", FakeReply::contentEvent("a")) << QStringList{}
            << QStringLiteral("返回内容无法解析：") + QString(FakeReply::contentEvent("a")).remove(u'\n');
    }

    void streamFallsBackToAWholeReply()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, pieces);
        QFETCH(QString, description);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), description);
        QCOMPARE(outcome.pieces, pieces);
        QCOMPARE(outcome.answer(), description.isEmpty() ? pieces.join(QString()) : QString());
    }

    void redirectsToAnotherOriginAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // %1: the other listener, %2: this one's port
        const int stream = int(CallKind::stream);
        const int complete = int(CallKind::complete);
        const int models = int(CallKind::models);
        // The same host on another port is already a different origin. The rows after it vary the
        // status, the kind of call, the host and the scheme.
        QTest::newRow("stream 307, other port") << stream << 307 << "%1/chat/completions";
        QTest::newRow("complete 308, other port") << complete << 308 << "%1/v1/chat";
        QTest::newRow("complete 301, other port") << complete << 301 << "%1/chat/completions";
        QTest::newRow("models 302, other port") << models << 302 << "%1/models";
        // The name leads to the same machine and port as the channel's address, but the hosts are
        // compared as written, so it still counts as another origin.
        QTest::newRow("stream 302, other host") << stream << 302 << "http://localhost:%2/chat/completions";
        QTest::newRow("models 307, other scheme") << models << 307 << "https://127.0.0.1:%2/models";
    }

    // The key goes to the channel's own origin only: a redirect elsewhere is
    // not followed, and says where it wanted to go (without the query).
    void redirectsToAnotherOriginAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, target);
        FakeModelServer other;
        QVERIFY(other.isListening());
        // Both replies are ready, so a client that did follow the redirect would get a normal
        // answer and the test would notice it by the request count and the missing error.
        other.enqueue(FakeReply::chatAnswer("stolen"));
        other.enqueue(FakeReply::modelList({"stolen"}));
        // Uses replace because arg fills the lowest number it finds: in a row that has only %2,
        // the first arg would put the other server's address where the port belongs. The copy is
        // needed because replace changes the string in place.
        const QString shown = QString(target)
                                  .replace(QLatin1String("%1"), other.baseUrl())
                                  .replace(QLatin1String("%2"), QString::number(m_server->port()));
        m_server->enqueue(FakeReply(status).header("Location", shown.toUtf8() + "?token=abc"));

        const Outcome outcome = run(client(), CallKind(kind));
        // Gives a redirected request time to arrive, since a count taken at once could be zero
        // merely because it was too early.
        QTest::qWait(100);
        QCOMPARE(other.requests().size(), 0);
        QCOMPARE(m_server->requests().size(), 1);
        // The expected text names the target without "?token=abc", as a query may carry something
        // that should not be shown.
        QCOMPARE(errorText(*outcome.call),
                 QStringLiteral("请求失败 HTTP %1：服务要求跳转到另一个地址（%2），为保护 Key 没有跟随")
                     .arg(status)
                     .arg(shown));
        QVERIFY(outcome.pieces.isEmpty());
    }

    void sameOriginRedirectsAreFollowedThreeTimes_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("description");
        QTest::newRow("three") << 3 << QString();
        QTest::newRow("four") << 4 << QStringLiteral("请求失败 HTTP 307：服务连续跳转超过 3 次，没有再跟随");
    }

    void sameOriginRedirectsAreFollowedThreeTimes()
    {
        QFETCH(int, redirects);
        QFETCH(QString, description);
        // The targets are /v2, /v3 and so on, given as paths without a host, so they stay on the
        // same origin.
        for (int i = 0; i < redirects; ++i)
            m_server->enqueue(
                FakeReply(307).header("Location", "/v" + QByteArray::number(i + 2) + "/chat/completions"));
        // Queued behind the redirects. With four of them it is never asked for, because the fourth
        // redirect is not followed.
        m_server->enqueue(FakeReply::streamOf({"到了"}));
        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), description);
        QCOMPARE(outcome.answer(), description.isEmpty() ? QStringLiteral("到了") : QString());
        // Both rows come to four requests: the first one and three that follow a redirect. The
        // rows differ in what the fourth request gets, the answer or one more redirect.
        QCOMPARE(m_server->requests().size(), qMin(redirects, 3) + 1);
        for (const RecordedRequest &request : m_server->requests()) {
            // The key and the body have to be present on the repeated requests too, not just on
            // the first one.
            QCOMPARE(request.header("Authorization"), "Bearer " + testKey.toUtf8());
            QCOMPARE(request.jsonBody()["stream"], QJsonValue(true)); // 307 sends the body again
        }
    }

    void repliesAreReadOnlyAsFarAsNeeded_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("description");
        QTest::addColumn<qsizetype>("answerBytes"); // of the pieces handed out

        const int stream = int(CallKind::stream);
        const int complete = int(CallKind::complete);
        const int models = int(CallKind::models);
        const QString tooLong = QStringLiteral("回复太长，已停止（超过 4 MB）");
        // One MiB is far more than the 120 characters that the description shows and twice the 512
        // KiB that the test allows the error to keep.
        const QByteArray errorBody = QByteArray(MiB, 'e');
        const QString errorShown = QString(120, QLatin1Char('e'));
        // Each reply never ends: only a call that stops reading by itself
        // finishes before the timeout.
        const auto endless = [](int status, const QByteArray &contentType, const QByteArray &body) {
            return FakeReply(status)
                .contentType(contentType)
                .framing(FakeReply::Framing::Chunked)
                .chunk(body)
                .thenStall();
        };
        QTest::newRow("stream, endless error body")
            << stream << endless(500, "text/plain", errorBody)
            << QStringLiteral("请求失败 HTTP 500：") + errorShown << qsizetype(0);
        QTest::newRow("complete, endless error body")
            << complete << endless(502, "text/plain", errorBody)
            << QStringLiteral("请求失败 HTTP 502：") + errorShown << qsizetype(0);
        QTest::newRow("models, endless error body")
            << models << endless(404, "text/html", errorBody)
            << QStringLiteral("请求失败 HTTP 404：") + errorShown << qsizetype(0);
        // The JSON is never closed, so no content can be read from it. The call has to stop
        // because of the number of bytes received, not because of a finished answer.
        const QByteArray hugeWhole = "{\"choices\":[{\"message\":{\"content\":\"" + QByteArray(17 * MiB, 'a');
        QTest::newRow("stream, endless whole reply")
            << stream << endless(200, "application/json", hugeWhole) << tooLong << qsizetype(0);
        QTest::newRow("complete, endless whole reply")
            << complete << endless(200, "application/json", hugeWhole) << tooLong << qsizetype(0);
        // Spaces are allowed inside JSON, so the line is not wrong, only endless. At 17 MiB it
        // passes the 16 MB named in the message.
        QTest::newRow("stream, endless event line")
            << stream << endless(200, "text/event-stream", "data: {\"choices\":[" + QByteArray(17 * MiB, ' '))
            << QStringLiteral("返回内容无法解析：一行事件超过 16 MB") << qsizetype(0);
        FakeReply flood = FakeReply::eventStream();
        const QString block(64 * 1024, QLatin1Char('z'));
        // Sixteen blocks of 64 KiB make one MiB, so these 81 blocks hold 5 MiB and 64 KiB. The
        // first 64 reach the limit exactly and are handed out; the next one would pass it, which
        // leaves the 4 * MiB expected below.
        for (int i = 0; i < 5 * 16 + 1; ++i)
            flood.chunk(FakeReply::contentEvent(block));
        QTest::newRow("stream, answer over 4 MB") << stream << flood.thenStall() << tooLong << 4 * MiB;
        // A single byte over the limit is enough. The pieces count as 0 bytes here because a
        // complete call does not hand out any.
        QTest::newRow("complete, answer over 4 MB")
            << complete << FakeReply::chatAnswer(QString(4 * MiB + 1, QLatin1Char('z'))) << tooLong
            << qsizetype(0);
    }

    // Memory stays bounded whatever the service sends: an error body is read
    // as far as its text needs, a whole reply and one event line up to a
    // limit, and an answer stops at 4 MB with what arrived kept.
    void repliesAreReadOnlyAsFarAsNeeded()
    {
        QFETCH(int, kind);
        QFETCH(FakeReply, reply);
        QFETCH(QString, description);
        QFETCH(qsizetype, answerBytes);
        m_server->enqueue(reply);
        ApiClient client = this->client();
        // Two minutes is far beyond the ten seconds that run waits. A call that failed to stop by
        // itself is thus caught by run and cannot be ended by its own timeout.
        client.setTimeouts({120'000, 120'000});
        const Outcome outcome = run(client, CallKind(kind));
        QCOMPARE(errorText(*outcome.call), description);
        // The limit is in UTF-8 bytes, so the pieces are measured in that form and not by their
        // length in UTF-16 units.
        QCOMPARE(outcome.pieces.join(QString()).toUtf8().size(), answerBytes);
        QVERIFY(outcome.call->error());
        // The bound applies to HTTP errors only, since those are the ones that keep a body.
        if (const auto &error = outcome.call->error()->apiError();
            error && error->kind() == ApiError::Kind::http)
            QVERIFY(error->body().size() <= 512 * 1024);
    }

    void theKeyIsMaskedInAnswers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("answer");
        const QString masked = QStringLiteral("sk-t••••-123");
        // The pieces "sk-te", "st-1" and "23" make up the key together, though none of them holds
        // it. Text that may be the start of the key therefore has to be held back until it is
        // decided.
        QTest::newRow("split over three pieces")
            << int(CallKind::stream) << FakeReply::streamOf({"你的 Key 是 sk-te", "st-1", "23，对吧"})
            << QStringLiteral("你的 Key 是 ") + masked + QStringLiteral("，对吧");
        // The key is completed by the last piece, so text still held back has to be masked and
        // handed out when the stream ends.
        QTest::newRow("at the very end")
            << int(CallKind::stream) << FakeReply::streamOf({"sk-test-1", "23"}) << masked;
        // The held text turns out to be the start of another word. It must come out unchanged and
        // not be lost or masked.
        QTest::newRow("a start that is not the key")
            << int(CallKind::stream) << FakeReply::streamOf({"sk-te", "xt"}) << QStringLiteral("sk-text");
        // Both occurrences are masked, and a whole reply to a stream goes through the same masking
        // as events do.
        QTest::newRow("whole reply to a stream")
            << int(CallKind::stream) << FakeReply::chatAnswer("sk-test-123 sk-test-123")
            << masked + ' ' + masked;
        QTest::newRow("complete") << int(CallKind::complete) << FakeReply::chatAnswer("key=sk-test-123")
                                  << "key=" + masked;
    }

    // A service that quotes the key back does not get it stored in clear.
    void theKeyIsMaskedInAnswers()
    {
        QFETCH(int, kind);
        QFETCH(FakeReply, reply);
        QFETCH(QString, answer);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind(kind));
        QCOMPARE(errorText(*outcome.call), QString());
        QCOMPARE(outcome.answer(), answer);
        // What the handler received and what the call reports must agree, or a view that shows the
        // pieces would differ from the stored answer.
        if (CallKind(kind) == CallKind::stream)
            QCOMPARE(outcome.pieces.join(QString()), answer);
        for (const QString &piece : outcome.pieces)
            QVERIFY(!piece.contains(testKey));
    }

    void aBrokenCompressedReplyIsExplainedInChinese()
    {
        // The head promises gzip but the bytes are not, so the failure happens while unpacking,
        // before the reply can be read as JSON. It is reported as a transport error.
        m_server->enqueue(FakeReply(200)
                              .contentType("application/json")
                              .header("Content-Encoding", "gzip")
                              .chunk("this is not gzip at all"));
        const Outcome outcome = run(client(), CallKind::complete);
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(outcome.call->error()->description(), QStringLiteral("返回内容解压失败，数据可能已损坏"));
    }

    void droppedStreamKeepsItsPieces()
    {
        // The pause before the second piece lets the first one travel on its own, and the
        // connection is then cut without a proper end.
        m_server->enqueue(FakeReply::eventStream()
                              .chunk(FakeReply::contentEvent("a"))
                              .chunk(FakeReply::contentEvent("b"), 20)
                              .thenDrop());
        const Outcome outcome = run(client(), CallKind::stream);
        QCOMPARE(outcome.pieces, (QStringList{"a", "b"}));
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(outcome.call->error()->networkError(), QNetworkReply::RemoteHostClosedError);
        QVERIFY(!outcome.call->error()->description().isEmpty());
        // The pieces already handed out remain with the receiver, but the call reports no answer
        // because it failed. A caller that wants the partial text has to collect the pieces.
        QCOMPARE(outcome.answer(), QString());
    }

    void brokenRepliesEndInATransportError_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("closed before answering") << FakeReply::raw("");
        QTest::newRow("not HTTP") << FakeReply::raw("SSH-2.0-OpenSSH_9.2\r\n\r\n");
        // Promises 100 bytes, sends 12 and closes. The missing bytes must count as a failure and
        // not as a short but finished reply.
        QTest::newRow("body shorter than its length") << FakeReply(200)
                                                             .header("Content-Length", "100")
                                                             .framing(FakeReply::Framing::UntilClose)
                                                             .chunk(R"({"choices":[)");
    }

    void brokenRepliesEndInATransportError()
    {
        QFETCH(FakeReply, reply);
        for (int i = 0; i < 5; ++i) // Qt sends again when no reply came at all
            m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::stream);
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        // Only the kind of error and a non-empty text are checked, because the three rows fail in
        // different ways.
        QVERIFY(!outcome.call->error()->description().isEmpty());
    }

    // A stream is read on a connection of its own, not through the manager.
    void aStreamGoesOverItsOwnConnection()
    {
        m_server->enqueue(FakeReply::streamOf({"a", "b"}));
        CountingNetworkAccess network;
        // The temporary client lives until the end of the whole expression, which includes the
        // wait inside run.
        const Outcome outcome
            = run(ApiClient(settings(m_server->baseUrl()), testKey, network), CallKind::stream);
        QCOMPARE(errorText(*outcome.call), QString());
        QCOMPARE(outcome.answer(), QStringLiteral("ab"));
        QCOMPARE(network.requests, 0);
    }

    void streamReadsTheResponseAsSent_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("code"); // NoError on success
        QTest::addColumn<QString>("description"); // of a failure

        // The head is written out by hand so that each row controls the exact bytes, including
        // wrong ones. It is left open, without the blank line, for the rows to add their own
        // headers.
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        const QByteArray twoEvents = FakeReply::contentEvent("你") + FakeReply::contentEvent("好");
        // Builds one chunk of the HTTP chunked coding: the size in hexadecimal, an optional
        // extension, a line end, the data and a line end. For 26 bytes the size line reads "1a".
        const auto chunk = [](const QByteArray &data, const QByteArray &extension = {}) {
            return QByteArray::number(data.size(), 16) + extension + "\r\n" + data + "\r\n";
        };
        // Written a few bytes at a time, each write on its own.
        const auto trickled = [](const QByteArray &bytes) {
            // Three bytes at a time splits the status line, the chunk sizes and the line ends
            // across reads, so the reader has to keep its state between them.
            FakeReply reply = FakeReply::raw(bytes.left(3));
            for (qsizetype at = 3; at < bytes.size(); at += 3)
                reply.chunk(bytes.mid(at, 3), 1);
            return reply;
        };
        const int fine = int(QNetworkReply::NoError);
        const int broken = int(QNetworkReply::ProtocolFailure);

        // The extension after the size and the trailer after the closing chunk of size 0 are
        // allowed by HTTP and must be passed over without changing the text.
        QTest::newRow("chunked with extensions, cut across reads")
            << trickled(chunked + chunk(FakeReply::contentEvent("你"), ";a=1")
                        + chunk(FakeReply::contentEvent("好")) + "0\r\nX-Trailer: t\r\n\r\n")
            << QStringList{"你", "好"} << fine << QString();
        QTest::newRow("content length") << FakeReply::raw(
            ok + "Content-Length: " + QByteArray::number(twoEvents.size()) + "\r\n\r\n" + twoEvents)
                                        << QStringList{"你", "好"} << fine << QString();
        // With neither a length nor chunks, the close of the connection marks the end, so here it
        // counts as success.
        QTest::newRow("until the close")
            << FakeReply::raw(ok + "\r\n" + twoEvents) << QStringList{"你", "好"} << fine << QString();
        // The second chunk claims three bytes but goes on after them, so the line end expected
        // behind the data is missing. The piece from the chunk before it has already been handed
        // out and stays.
        QTest::newRow("a chunk size that lies")
            << FakeReply::raw(chunked + chunk(FakeReply::contentEvent("a")) + "3\r\n"
                              + FakeReply::contentEvent("b"))
            << QStringList{"a"} << broken << QStringLiteral("服务的回复分块格式错误");
        // Twenty hexadecimal digits stand for 80 bits, more than a 64-bit size can hold. The
        // number has to be refused while it is read, before it can overflow.
        QTest::newRow("a chunk size past 60 bits")
            << FakeReply::raw(chunked + "FFFFFFFFFFFFFFFFFFFF\r\n") << QStringList{} << broken
            << QStringLiteral("服务的回复分块格式错误");
        // The line begins like HTTP but has no status number, so the reply is not accepted as
        // HTTP.
        QTest::newRow("garbage status line") << FakeReply::raw("HTTP/1.1 OK\r\n\r\n") << QStringList{}
                                             << broken << QStringLiteral("服务的回复不是 HTTP");
        // The padding alone is 70 KiB, so the head passes its limit before its end is reached.
        QTest::newRow("head over 64 KB")
            << FakeReply::raw(ok + "X-Padding: " + QByteArray(70 * 1024, 'p') + "\r\n\r\n") << QStringList{}
            << broken << QStringLiteral("服务的回复头超过 64 KB，没有读取");
        // A stream is not unpacked, so a compressed reply is refused by its header and its bytes
        // are never searched for events.
        QTest::newRow("compressed although not asked")
            << FakeReply::raw(ok + "Content-Encoding: gzip\r\n\r\n\x1f\x8b") << QStringList{} << broken
            << QStringLiteral("服务的回复经过压缩，无法读取");
    }

    void streamReadsTheResponseAsSent()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, pieces);
        QFETCH(int, code);
        QFETCH(QString, description);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::stream);
        // Checked before the branch, since a row that fails may still have handed out pieces
        // before the fault.
        QCOMPARE(outcome.pieces, pieces);
        if (code == int(QNetworkReply::NoError)) {
            QCOMPARE(errorText(*outcome.call), QString());
            return;
        }
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(int(outcome.call->error()->networkError()), code);
        QCOMPARE(outcome.call->error()->description(), description);
    }

    // A service that answers in plain text where https was asked for (as a
    // web server does on its plain port) gets no request in clear, and the
    // failure says what went wrong.
    void aTlsFailureIsExplained()
    {
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        QByteArray received;
        connect(&plain, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = plain.nextPendingConnection();
            // The socket is the context of the connection as well, so the handler goes away
            // together with it.
            connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
                received += socket->readAll();
                // The client is waiting for the server's part of the TLS handshake, so this plain
                // answer makes the handshake fail.
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            });
        });
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(plain.serverPort());
        const Outcome outcome = run(client(base, testKey), CallKind::stream);
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(outcome.call->error()->networkError(), QNetworkReply::SslHandshakeFailedError);
        // The start is Qt's own text in the current translation, looked up in the same way here.
        // What follows the colon depends on the TLS library and is not compared.
        QVERIFY2(outcome.call->error()->description().startsWith(
                     QCoreApplication::translate("QHttp", "SSL handshake failed") + ": "),
                 qPrintable(outcome.call->error()->description()));
        // Shows that the client did connect and begin the handshake. Without this, the check for
        // the key would also pass if nothing had been received.
        QVERIFY(!received.isEmpty());
        QVERIFY(!received.contains(testKey.toUtf8()));
    }

    void cancellingMidStream_data()
    {
        QTest::addColumn<bool>("fromTheHandler");
        QTest::newRow("from the event loop") << false;
        QTest::newRow("from the piece handler") << true;
    }

    void cancellingMidStream()
    {
        QFETCH(bool, fromTheHandler);
        m_server->enqueue(FakeReply::streamOf({"一", "二", "三", "四"}, 60));
        QStringList pieces;
        // Declared before the stream starts because the handler refers to it. The handler cannot
        // run before the assignment, since pieces arrive only from the event loop.
        std::unique_ptr<ChatCall> call;
        call.reset(client().stream(oneQuestion(), WritingMode::normal, [&](const QString &piece) {
            pieces << piece;
            // Cancels from inside the delivery of the second piece, so the call has to cope with
            // being ended while its own handler is still running.
            if (fromTheHandler && pieces.size() == 2)
                call->cancel();
        }));
        QSignalSpy finished(call.get(), &ApiCall::finished);
        if (!fromTheHandler) {
            // The condition is checked between turns of the event loop, so a third piece may
            // already be there when it is met.
            QVERIFY(QTest::qWaitFor([&] { return pieces.size() >= 2; }, 5000));
            call->cancel();
        }
        QVERIFY(QTest::qWaitFor([&] { return call->isFinished(); }, 5000));
        const qsizetype delivered = pieces.size(); // 2 unless the machine is very busy
        QCOMPARE(finished.count(), 1);
        QVERIFY(call->error()->isCancelled());
        QCOMPARE(call->error()->networkError(), QNetworkReply::OperationCanceledError);
        QCOMPARE(call->error()->description(), QStringLiteral("操作被取消"));
        // The pieces that arrived do not make an answer, because a cancelled call counts as
        // failed.
        QCOMPARE(call->answer(), QString());

        call->cancel(); // once finished, nothing changes
        // Once the service sees the connection closed, nothing more can come.
        QTRY_COMPARE(m_server->openConnections(), 0);
        // Fewer than four shows that the cancel came before the end of the stream; otherwise the
        // test would prove nothing.
        QVERIFY(delivered >= 2 && delivered < 4);
        // Compared after the connection has closed, so a piece delivered after the cancel would
        // make the list longer than the count taken before.
        QCOMPARE(pieces, (QStringList{"一", "二", "三", "四"}.mid(0, delivered)));
        QCOMPARE(finished.count(), 1);
        QVERIFY(call->error()->isCancelled());
    }

    void cancellingBeforeAnyReply()
    {
        m_server->enqueue(FakeReply::silence());
        std::unique_ptr<ModelListCall> call(client().listModels());
        // Makes sure that the request is on its way, so the cancel meets a call that is waiting
        // for its reply and not one that has yet to send.
        QVERIFY(m_server->waitForRequests(1));
        call->cancel();
        // No event loop runs in between, so cancel has to finish the call before it returns.
        QVERIFY(call->isFinished());
        QVERIFY(call->error()->isCancelled());
        QVERIFY(call->models().isEmpty());
    }

    void deletingACallFromItsPieceHandler()
    {
        m_server->enqueue(FakeReply::streamOf({"a", "b", "c"}));
        QStringList pieces;
        // A plain pointer, because the handler deletes the call itself. The piece is stored first
        // and nothing is touched after the delete, as the handler may be destroyed along with the
        // call.
        ChatCall *call = client().stream(oneQuestion(), WritingMode::normal, [&](const QString &piece) {
            pieces << piece;
            delete call;
        });
        QTRY_COMPARE(pieces, QStringList{"a"});
        // The service wrote the whole stream before it read the next request,
        // so once a later call has its answer, the rest of the stream has
        // arrived too: none of it reached the deleted call.
        m_server->enqueue(FakeReply::chatAnswer("later"));
        QCOMPARE(run(client(), CallKind::complete).answer(), QStringLiteral("later"));
        QCOMPARE(pieces, QStringList{"a"});
    }

    void silenceEndsWithTheTimeout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("stream stalls after a piece")
            << int(CallKind::stream)
            << FakeReply::eventStream().chunk(FakeReply::contentEvent("a")).thenStall() << QStringList{"a"};
        // Not even a status line arrives, so the timeout must already run while the call waits for
        // the head.
        QTest::newRow("no head at all") << int(CallKind::complete) << FakeReply::silence() << QStringList{};
        QTest::newRow("models") << int(CallKind::models) << FakeReply::silence() << QStringList{};
        // The status 500 has arrived, but its body never ends. The call reports the timeout and
        // not an HTTP error with the partial text.
        QTest::newRow("error body stalls")
            << int(CallKind::stream)
            << FakeReply(500).framing(FakeReply::Framing::Chunked).chunk("partial").thenStall()
            << QStringList{};
    }

    void silenceEndsWithTheTimeout()
    {
        QFETCH(int, kind);
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, pieces);
        m_server->enqueue(reply);
        ApiClient client = this->client();
        // Sets the chat and the model list timeout together, as the rows use both.
        client.setTimeouts({300, 300});
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = run(client, CallKind(kind));
        // Shows that the call waited and did not fail at once. The bound is 50 ms below the
        // timeout because timers may fire slightly early.
        QVERIFY(clock.elapsed() >= 250);
        // A piece that came before the silence stays with its receiver, although the call ends in
        // an error.
        QCOMPARE(outcome.pieces, pieces);
        QVERIFY(outcome.call->error());
        QCOMPARE(outcome.call->error()->kind(), ClientError::Kind::transport);
        QCOMPARE(outcome.call->error()->networkError(), QNetworkReply::TimeoutError);
        QCOMPARE(outcome.call->error()->description(), QStringLiteral("网络操作超时"));
    }

    // The timeout is the longest pause, not the longest reply.
    void aStreamThatKeepsSendingOutlivesTheTimeout()
    {
        // Five pauses of 250 ms between six pieces take 1250 ms, longer than the timeout of 1000
        // ms set below, while no single pause comes near it.
        m_server->enqueue(FakeReply::streamOf({"1", "2", "3", "4", "5", "6"}, 250));
        ApiClient client = this->client();
        client.setTimeouts({1000, 1000});
        const Outcome outcome = run(client, CallKind::stream);
        QCOMPARE(errorText(*outcome.call), QString());
        QCOMPARE(outcome.answer(), QStringLiteral("123456"));
    }

    void productTimeouts()
    {
        const ApiClient::Timeouts timeouts = client().timeouts();
        // These are the defaults of a client on which setTimeouts was not called: 90 seconds for a
        // chat and 20 seconds for the model list.
        QCOMPARE(timeouts.chatMs, 90'000);
        QCOMPARE(timeouts.modelsMs, 20'000);
    }

    void listModels_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("models");
        // An entry without an id, or with an id that is not a string, is skipped by itself, and
        // the others keep their order.
        QTest::newRow("ids in order, one without")
            << FakeReply::json(200, R"({"data":[{"id":"a"},{"id":"b"},{"object":"model"},{"id":3}]})")
            << QStringList{"a", "b"};
        QTest::newRow("empty id kept") << FakeReply::json(200, R"({"data":[{"id":""}]})") << QStringList{""};
        QTest::newRow("empty data") << FakeReply::json(200, R"({"data":[]})") << QStringList{};
        QTest::newRow("bare array") << FakeReply::json(200, R"([{"id":"a"}])") << QStringList{};
        // One element that is not an object empties the whole list, so even "a" is lost. This is
        // stricter than the handling of a bad id inside an object.
        QTest::newRow("data not objects")
            << FakeReply::json(200, R"({"data":[{"id":"a"},"b"]})") << QStringList{};
        // A reply with status 200 that cannot be read gives an empty list and no error, unlike a
        // chat call, which reports it as unreadable.
        QTest::newRow("HTML page") << FakeReply::text(200, "text/html", "<html>ok</html>") << QStringList{};
        QTest::newRow("empty body") << FakeReply::json(200, "") << QStringList{};
    }

    void listModels()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, models);
        m_server->enqueue(reply);
        const Outcome outcome = run(client(), CallKind::models);
        QCOMPARE(errorText(*outcome.call), QString());
        // The cast needs no check because run starts a model list call for this kind.
        QCOMPARE(static_cast<ModelListCall *>(outcome.call.get())->models(), models);

        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.target, "/models");
        QCOMPARE(request.header("Authorization"), "Bearer " + testKey.toUtf8());
        // A GET request has no body here, so it must not announce a content type either.
        QVERIFY(!request.hasHeader("Content-Type"));
        QVERIFY(request.body.isEmpty());
    }

    // A base address whose scheme is not HTTP gets a reply without a status.
    void aReplyThatIsNotHttp()
    {
        QTemporaryDir dir;
        // Named like the endpoint, so that the directory's address with "/models" appended leads
        // to this file.
        QFile models(dir.filePath("models"));
        QVERIFY(models.open(QIODevice::WriteOnly));
        models.write(R"({"data":[{"id":"a"}]})");
        models.close();
        const Outcome outcome
            = run(client(QUrl::fromLocalFile(dir.path()).toString() + "/", testKey), CallKind::models);
        // The file holds a valid model list, yet the call fails, because a reply without an HTTP
        // status is not accepted whatever it contains.
        QCOMPARE(errorText(*outcome.call), QStringLiteral("返回内容无法解析：no response"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included here, below the complete class.
KORVA_TEST_MAIN(ApiClientTest)
#include "tst_api_client.moc"
