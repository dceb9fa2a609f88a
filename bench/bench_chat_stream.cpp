// A 4,000-piece answer of about 12,000 characters, sent by the fake model
// service without delay, streamed once into the app model alone and once into
// the visible chat screen (offscreen). Each iteration runs from the send to
// the end of the answer in a fresh conversation. Prints the ratio of the two
// (bar: 3 x) and the longest frame while the screen streamed (bar: 50 ms).
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "ChatWindow.h"
#include "FakeModelServer.h"
#include "KorvaUi.h"
#include "ProviderStore.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace korva;
using korva::test::FakeModelServer;
using korva::test::FakeReply;

namespace {

constexpr int kPieces = 4000;

// Three characters a piece: 12,000 characters in all, with a line break now
// and then so the bubble wraps like prose.
QByteArray streamBody()
{
    static const QStringList words
        = {QStringLiteral("秋天的"), QStringLiteral("梧桐叶"), QStringLiteral("落下来"),
           QStringLiteral("，风很"), QStringLiteral("轻。\n")};
    QByteArray events;
    for (int i = 0; i < kPieces; ++i)
        events += FakeReply::contentEvent(words[i % words.size()]);
    return events + FakeReply::doneEvent();
}

struct Setup
{
    QTemporaryDir dir;
    QNetworkAccessManager network;
    FakeModelServer server;
    test::AppModelWorld world{dir.path(), &network};
    AppModel &model = world.model;

    Setup()
    {
        world.useService(server.baseUrl());
        world.store.setAPIKey(QStringLiteral("sk-bench-0000000001"));
        model.bootstrap();
        world.settleKeys();
    }
};

double modelMedianMs = 0;
double screenMedianMs = 0;
double longestFrameMs = 0;

// Streams one answer per iteration; false when it did not arrive whole.
bool streamAnswers(benchmark::State &state, Setup &setup)
{
    const QByteArray body = streamBody();
    for (auto _ : state) {
        state.PauseTiming();
        setup.model.newSession();
        setup.server.enqueue(FakeReply::eventStream().chunk(body));
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        setup.model.send(QStringLiteral("写一段秋天"));
        if (!QTest::qWaitFor([&] { return !setup.model.isStreaming(); }, 120000)
            || setup.model.currentMessages().size() != 2
            || setup.model.currentMessages().last().text.size() < 11000) {
            state.SkipWithError("the answer did not arrive whole");
            return false;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    return true;
}

void streamIntoAppModel(benchmark::State &state)
{
    Setup setup;
    streamAnswers(state, setup);
}

void streamIntoChatScreen(benchmark::State &state)
{
    Setup setup;
    QQmlEngine engine;
    QString problem;
    const std::unique_ptr<QObject> root = bench::openChatWindow(engine, &setup.model, &problem);
    if (!root) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());

    QElapsedTimer frames;
    qint64 lastSwap = -1;
    qint64 longest = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = frames.nsecsElapsed();
            if (lastSwap >= 0 && setup.model.isStreaming())
                longest = std::max(longest, now - lastSwap);
            lastSwap = now;
        },
        Qt::DirectConnection);
    frames.start();
    if (streamAnswers(state, setup))
        state.counters["longest frame ms"] = double(longest) / 1e6;
    longestFrameMs = std::max(longestFrameMs, double(longest) / 1e6);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            if (run.run_name.function_name == "streamIntoAppModel")
                modelMedianMs = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "streamIntoChatScreen")
                screenMedianMs = run.GetAdjustedRealTime();
        }
    }
};

} // namespace

BENCHMARK(streamIntoAppModel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(streamIntoChatScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::configureApplication();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool measured = modelMedianMs > 0 && screenMedianMs > 0;
    bench::reportFigure("chat screen: 4,000-piece answer, into the app model", measured ? modelMedianMs : NAN,
                        "ms");
    bench::reportFigure("chat screen: 4,000-piece answer, into the screen", measured ? screenMedianMs : NAN,
                        "ms");
    bench::reportFigure("chat screen: 4,000-piece answer, screen / app model",
                        measured ? screenMedianMs / modelMedianMs : NAN, "x", 3.0);
    bench::reportFigure("chat screen: longest frame while streaming", measured ? longestFrameMs : NAN, "ms",
                        50.0);
    benchmark::Shutdown();
    return 0;
}
