// The streaming chat call reading 1,000- and 10,000-piece event streams from
// the fake model service on 127.0.0.1, with no delay between pieces, into a
// piece handler that does nothing. Reports pieces per second and the cost
// per piece; at the end prints the ratio of the per-piece costs, in wall time
// and in CPU time of the whole process (the client, Qt's HTTP thread and the
// server), which stays near 1 when nothing re-reads or copies the answer so
// far for each piece. On a shared machine the CPU figure is the steadier one.
#include "BenchFigure.h"
#include "FakeModelServer.h"

#include "client/ApiClient.h"
#include "client/NetworkAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

struct Cost
{
    double wallNs = 0;
    double cpuNs = 0;
};

// Per piece, the lowest of the repetitions of each stream length: other
// work on the machine only ever adds to it.
std::map<int, Cost> costPerPiece;

qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The whole stream as one body, so that the server's writes cost little
// and the network cuts it into reads as it likes.
FakeReply streamOfPieces(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += FakeReply::contentEvent(QStringLiteral("第%1段，piece ").arg(i));
    body += FakeReply::doneEvent();
    return FakeReply::eventStream().chunk(body);
}

void BM_StreamPieces(benchmark::State &state)
{
    const int count = int(state.range(0));
    FakeModelServer server;
    AppSettings settings = AppSettings::makeDefault();
    settings.provider.baseURL = server.baseUrl();
    const ApiClient client(settings, QStringLiteral("sk-bench"), sharedNetworkAccess());
    const QList<Message> question{Message(QUuid::createUuid(), Role::user, QStringLiteral("写一段话"),
                                          QDateTime::currentDateTimeUtc(), std::nullopt, {})};
    const FakeReply reply = streamOfPieces(count);

    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        server.enqueue(reply);
        int received = 0;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = processCpuNs();
        std::unique_ptr<ChatCall> call(
            client.stream(question, WritingMode::normal, [&received](const QString &) { ++received; }));
        QEventLoop loop;
        QObject::connect(call.get(), &ApiCall::finished, &loop, &QEventLoop::quit);
        loop.exec();
        wallNs += clock.nsecsElapsed();
        cpuNs += processCpuNs() - cpuStart;
        ++runs;
        if (!call->succeeded() || received != count) {
            state.SkipWithError("the stream did not arrive whole");
            break;
        }
    }
    state.counters["pieces/s"]
        = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s/piece"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (runs > 0) {
        const double pieces = double(runs) * double(count);
        const Cost cost{double(wallNs) / pieces, double(cpuNs) / pieces};
        const auto known = costPerPiece.find(count);
        if (known == costPerPiece.end())
            costPerPiece[count] = cost;
        else
            known->second
                = {std::min(known->second.wallNs, cost.wallNs), std::min(known->second.cpuNs, cost.cpuNs)};
    }
}

BENCHMARK(BM_StreamPieces)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool measured = costPerPiece.count(1000) && costPerPiece.count(10000);
    const Cost shortStream = measured ? costPerPiece[1000] : Cost{NAN, NAN};
    const Cost longStream = measured ? costPerPiece[10000] : Cost{NAN, NAN};
    bench::reportFigure("event stream: per piece, 1,000 pieces, CPU", shortStream.cpuNs, "ns");
    bench::reportFigure("event stream: per piece, 10,000 pieces, CPU", longStream.cpuNs, "ns");
    bench::reportFigure("event stream: per piece, 10,000 / 1,000, CPU", longStream.cpuNs / shortStream.cpuNs,
                        "x", 1.3);
    bench::reportFigure("event stream: per piece, 10,000 / 1,000, wall",
                        longStream.wallNs / shortStream.wallNs, "x");
    return 0;
}
