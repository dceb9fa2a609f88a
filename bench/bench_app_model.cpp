// A 10,000-piece answer streamed into the app model through the client and
// the fake model service, with a history of 1 conversation and of 1,000
// conversations of 50 messages each (about 30 MB as "sessions.json"). The
// time is the window's thread's CPU from the question to the end of the
// answer: pieces reach the message list joined once per frame and the saves
// run on their own thread, so this is what the window pays per piece (the
// fake service runs on the same thread and is part of it). Prints the cost
// per piece and the ratio of the two at the end.
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "FakeModelServer.h"
#include "GeneratedHistory.h"
#include "MessageListModel.h"
#include "ThreadCpu.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

constexpr int kPieces = 10000;

QString streamedAnswer()
{
    QString answer;
    for (int i = 0; i < kPieces; ++i)
        answer += i % 2 ? QStringLiteral("字") : QStringLiteral("词 ");
    return answer;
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
        if (!QTest::qWaitFor([this] { return model.requestKey().isKnown(); }))
            std::abort();
    }
};

std::map<int, double> perPieceMicroseconds;

void streamIntoAppModel(benchmark::State &state)
{
    const int conversations = int(state.range(0));
    Setup setup(conversations);
    const QByteArray body = streamBody();
    const QString expected = streamedAnswer();
    const auto lastText = [&setup] {
        const QAbstractItemModel *messages = setup.model.messageModel();
        return messages->index(messages->rowCount() - 1, 0).data(MessageListModel::TextRole).toString();
    };
    for (auto _ : state) {
        setup.server.enqueue(FakeReply::eventStream().chunk(body).chunk(FakeReply::doneEvent()));
        const double cpuBefore = bench::threadCpuSeconds();
        setup.model.send(QStringLiteral("继续写"));
        const bool ended = QTest::qWaitFor([&] { return !setup.model.isStreaming(); }, 120000);
        const double cpu = bench::threadCpuSeconds() - cpuBefore;
        if (!ended || lastText() != expected) {
            state.SkipWithError("the answer did not arrive whole");
            return;
        }
        state.SetIterationTime(cpu);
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
                perPieceMicroseconds[conversations] = run.GetAdjustedRealTime() * 1000.0 / kPieces;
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
