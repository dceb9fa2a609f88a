// The streaming chat call reading 1,000- and 10,000-piece event streams from
// the fake model service on 127.0.0.1, with no delay between pieces, into a
// piece handler that does nothing. Reports pieces per second and the cost
// per piece; at the end prints the ratio of the per-piece costs, which stays
// near 1 when nothing re-reads or copies the answer so far for each piece.
#include "FakeModelServer.h"

#include "client/ApiClient.h"
#include "client/NetworkAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

// Nanoseconds per piece of the last run of each stream length.
std::map<int, double> costPerPiece;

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
    const QList<Message> question{
        Message(QUuid::createUuid(), Role::user, QStringLiteral("写一段话"),
                QDateTime::currentDateTimeUtc(), std::nullopt, {})};
    const FakeReply reply = streamOfPieces(count);

    qint64 totalNs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        server.enqueue(reply);
        int received = 0;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<ChatCall> call(client.stream(
            question, WritingMode::normal, [&received](const QString &) { ++received; }));
        QEventLoop loop;
        QObject::connect(call.get(), &ApiCall::finished, &loop, &QEventLoop::quit);
        loop.exec();
        totalNs += clock.nsecsElapsed();
        ++runs;
        if (!call->succeeded() || received != count) {
            state.SkipWithError("the stream did not arrive whole");
            break;
        }
    }
    state.counters["pieces/s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s/piece"] = benchmark::Counter(
        double(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (runs > 0)
        costPerPiece[count] = double(totalNs) / double(runs) / double(count);
}

BENCHMARK(BM_StreamPieces)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (costPerPiece.count(1000) && costPerPiece.count(10000)) {
        const double shortCost = costPerPiece[1000];
        const double longCost = costPerPiece[10000];
        std::printf("cost per piece: 1,000 pieces %.0f ns, 10,000 pieces %.0f ns, ratio %.2f\n",
                    shortCost, longCost, longCost / shortCost);
    }
    return 0;
}
