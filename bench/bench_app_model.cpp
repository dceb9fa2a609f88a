// A 10,000-piece answer streamed into the app model through the client and
// the fake model service, with a history of 1 conversation and of 1,000
// conversations of 50 messages each (about 30 MB as "sessions.json"). The
// time runs from the first piece in the message list to the last, so the
// saves at the start and the end of the answer are not part of it. Prints
// the cost per piece and the ratio of the two at the end.
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "FakeModelServer.h"
#include "GeneratedHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

constexpr int kPieces = 10000;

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
    QNetworkAccessManager network;
    FakeModelServer server;
    test::AppModelWorld world{dir.path(), &network};
    AppModel &model = world.model;
    qint64 fileBytes = 0;

    explicit Setup(int conversations)
    {
        world.useService(server.baseUrl());
        world.store.setAPIKey(QStringLiteral("sk-bench-0000000001"));
        world.store.saveSessions(test::generatedHistory(conversations));
        world.store.waitForSaves();
        fileBytes = QFileInfo(dir.filePath(Store::sessionsFileName())).size();
        model.bootstrap();
        QTest::qWaitFor([this] { return model.requestKey().isKnown(); });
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
    const bool measured
        = small != perPieceMicroseconds.end() && large != perPieceMicroseconds.end() && small->second > 0;
    bench::reportFigure("app model: 10,000-piece answer, per piece, 1 conversation",
                        measured ? small->second : NAN, "us");
    bench::reportFigure("app model: 10,000-piece answer, per piece, 1,000 conversations",
                        measured ? large->second : NAN, "us");
    bench::reportFigure("app model: per piece, 1,000 conversations / 1",
                        measured ? large->second / small->second : NAN, "x", 1.3);
    benchmark::Shutdown();
    return 0;
}
