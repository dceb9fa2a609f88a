// A 10,000-piece answer streamed into the app model through the client and
// the fake model service, with a history of 1 conversation and of 1,000
// conversations of 50 messages each (about 30 MB as "sessions.json"). The
// time runs from the first piece in the message list to the last, so the
// saves at the start and the end of the answer are not part of it. Prints
// the cost per piece and the ratio of the two at the end.
#include "AppModel.h"
#include "FakeModelServer.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

constexpr int kPieces = 10000;
constexpr int kMessagesPerSession = 50;

// About 300 characters of mixed Chinese and Latin text, different per seed.
QString messageText(int seed)
{
    static const QString base = QStringLiteral(
        "今天我们讨论一下这个段落的节奏和用词，the model should keep the tone consistent。"
        "人物的动机要更清楚，场景描写可以再收紧一些；JSON stream token prompt 2025。");
    QString text;
    text.reserve(320);
    while (text.size() < 300)
        text += base.mid(seed % 17) + QString::number(seed);
    return text;
}

QList<Session> history(int conversations)
{
    const QDateTime start = QDateTime::fromString(QStringLiteral("2025-01-01T08:00:00Z"), Qt::ISODate);
    QList<Session> sessions;
    sessions.reserve(conversations);
    for (int s = 0; s < conversations; ++s) {
        QList<Message> messages;
        messages.reserve(kMessagesPerSession);
        for (int m = 0; m < kMessagesPerSession; ++m) {
            messages.append(Message(QUuid::createUuid(), m % 2 ? Role::assistant : Role::user,
                                    messageText(s * kMessagesPerSession + m), start.addSecs(m), std::nullopt, {}));
        }
        Session session(QUuid::createUuid(), QString(), messages, WritingMode::normal, start, start);
        session.retitleFromFirstMessage();
        sessions.append(session);
    }
    return sessions;
}

QByteArray streamBody()
{
    QByteArray events;
    for (int i = 0; i < kPieces; ++i)
        events += FakeReply::contentEvent(i % 2 ? QStringLiteral("字") : QStringLiteral("词 "));
    return events;
}

struct Setup
{
    QTemporaryDir dir;
    std::shared_ptr<platform::InMemoryKeychain> keychain = std::make_shared<platform::InMemoryKeychain>();
    Store store{keychain, dir.path()};
    ProviderStore providers{keychain, dir.path()};
    UsageStore usage{dir.path()};
    QNetworkAccessManager network;
    FakeModelServer server;
    AppModel model{AppModelServices{&store, &providers, &usage, &network}};
    qint64 fileBytes = 0;

    explicit Setup(int conversations)
    {
        Provider channel = *providers.current();
        channel.baseURL = server.baseUrl();
        providers.update(channel);
        store.setAPIKey(QStringLiteral("sk-bench-0000000001"));
        store.saveSessions(history(conversations));
        fileBytes = QFileInfo(dir.filePath(Store::sessionsFileName())).size();
        model.bootstrap();
    }
};

std::map<int, double> perPieceMicroseconds;

void streamIntoAppModel(benchmark::State &state)
{
    const int conversations = int(state.range(0));
    Setup setup(conversations);
    const QByteArray body = streamBody();
    QElapsedTimer clock;
    qint64 firstPiece = -1;
    qint64 lastPiece = -1;
    int pieces = 0;
    QObject::connect(setup.model.messageModel(), &QAbstractItemModel::dataChanged, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (firstPiece < 0)
            firstPiece = now;
        lastPiece = now;
        ++pieces;
    });

    for (auto _ : state) {
        setup.server.enqueue(FakeReply::eventStream().chunk(body).chunk(FakeReply::doneEvent()));
        firstPiece = lastPiece = -1;
        pieces = 0;
        clock.start();
        setup.model.send(QStringLiteral("继续写"));
        if (!QTest::qWaitFor([&] { return !setup.model.isStreaming(); }, 120000) || pieces != kPieces) {
            state.SkipWithError("the answer did not arrive whole");
            return;
        }
        state.SetIterationTime(double(lastPiece - firstPiece) / 1e9);
    }
    state.counters["pieces"] = kPieces;
    state.counters["MB"] = double(setup.fileBytes) / (1024.0 * 1024.0);
}

class PerPieceReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const int conversations = std::stoi(run.run_name.args);
                // Real time per iteration, in the unit of the run (ms).
                perPieceMicroseconds[conversations] = run.GetAdjustedRealTime() * 1000.0 / (kPieces - 1);
            }
        }
    }
};

} // namespace

BENCHMARK(streamIntoAppModel)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PerPieceReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = perPieceMicroseconds.find(1);
    const auto large = perPieceMicroseconds.find(1000);
    if (small != perPieceMicroseconds.end() && large != perPieceMicroseconds.end() && small->second > 0) {
        std::printf("per piece: %.2f us with 1 conversation, %.2f us with 1,000; ratio %.2f x (bar: 1.3 x)\n",
                    small->second, large->second, large->second / small->second);
    }
    benchmark::Shutdown();
    return 0;
}
