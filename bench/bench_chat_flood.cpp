// A flood: the fake model service (in a child process) sends 2-character
// pieces as fast as it can, answer after answer, into the visible chat
// screen (offscreen) for 60 s (KORVA_FLOOD_SECONDS=N for a shorter run).
// Each answer goes into a fresh conversation; the next question is asked as
// soon as an answer ends (at the latest at the 4 MB limit of an answer).
// Prints the peak resident memory of the whole process (bar: 250 MB) and
// the longest gap between two frames while an answer streamed (bar: 50 ms);
// its events run without the pauses of QTest::qWait, which would count as gaps.
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "ChatWindow.h"
#include "FakeReply.h"
#include "ForkedService.h"
#include "KorvaUi.h"
#include "RunEvents.h"
#include "ThreadCpu.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace korva;
using korva::test::FakeReply;

namespace {

// Pieces in one reply: more than an answer may hold, so that every answer
// runs into the limit unless the flood ends first.
constexpr int kPiecesPerReply = 800'000;

FakeReply flood()
{
    const QByteArray event = FakeReply::contentEvent(QStringLiteral("秋风"));
    QByteArray body;
    body.reserve(event.size() * 1000);
    for (int i = 0; i < 1000; ++i)
        body += event;
    // One HTTP chunk of a thousand pieces at a time: the service is not the
    // bottleneck of this flood.
    FakeReply reply = FakeReply::eventStream();
    for (int i = 0; i < kPiecesPerReply / 1000; ++i)
        reply.chunk(body);
    return reply.chunk(FakeReply::doneEvent());
}

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int measure(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::configureApplication();
    benchmark::Initialize(&argc, argv);
    const int seconds = qEnvironmentVariableIntValue("KORVA_FLOOD_SECONDS") > 0
        ? qEnvironmentVariableIntValue("KORVA_FLOOD_SECONDS")
        : 60;
    const bench::ForkedService service;
    if (service.baseUrl().isEmpty()) {
        std::printf("the service did not start\n");
        return 1;
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    test::AppModelWorld world(dir.path(), &network);
    AppModel &model = world.model;
    world.useService(service.baseUrl());
    world.store.setAPIKey(QStringLiteral("sk-bench-0000000001"));
    model.bootstrap();
    world.settleKeys();

    QQmlEngine engine;
    QString problem;
    const std::unique_ptr<QObject> root = bench::openChatWindow(engine, &model, &problem);
    if (!root) {
        std::printf("no window: %s\n", qPrintable(problem));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());

    QElapsedTimer clock;
    qint64 lastSwap = -1;
    qint64 longest = 0;
    qint64 frames = 0;
    // Of the longest gap: the window thread's own CPU, its wait for a CPU
    // (the rest it was blocked), and how long the answer was when it ended.
    bench::ThreadTimes lastSwapTimes;
    bench::ThreadTimes longestGapTimes;
    qsizetype longestAtLength = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = clock.nsecsElapsed();
            const bench::ThreadTimes nowTimes = bench::ThreadTimes::now();
            if (lastSwap >= 0 && model.isStreaming() && now - lastSwap > longest) {
                longest = now - lastSwap;
                longestGapTimes = nowTimes - lastSwapTimes;
                longestAtLength
                    = model.currentMessages().isEmpty() ? 0 : model.currentMessages().last().text.size();
            }
            lastSwap = now;
            lastSwapTimes = nowTimes;
            ++frames;
        },
        Qt::DirectConnection);
    // A frame gap counts only between two frames of one answer.
    QObject::connect(&model, &AppModel::isStreamingChanged, window, [&] { lastSwap = -1; });

    int answers = 0;
    qsizetype characters = 0;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        model.newSession();
        if (!model.send(QStringLiteral("写一段秋天"))) {
            std::printf("the question was not sent: %s\n", qPrintable(model.errorText()));
            return 1;
        }
        const qint64 left = qint64(seconds) * 1000 - clock.elapsed();
        // The flood's time is up in the middle of an answer: Stop ends it.
        if (!bench::runEventsUntil([&] { return !model.isStreaming(); }, int(std::max<qint64>(1, left))))
            model.stop();
        if (!bench::runEventsUntil([&] { return !model.isStreaming(); }, 5000)) {
            std::printf("Stop did not end the answer\n");
            return 1;
        }
        ++answers;
        characters += model.currentMessages().isEmpty() ? 0 : model.currentMessages().last().text.size();
    }
    const double elapsedSeconds = double(clock.elapsed()) / 1000.0;
    std::printf(
        "%d answers, %lld characters, %lld frames in %.1f s; longest gap %.1f ms (%.1f ms CPU, %.1f ms "
        "waiting for a CPU), at %lld characters into its answer\n",
        answers, static_cast<long long>(characters), static_cast<long long>(frames), elapsedSeconds,
        double(longest) / 1e6, longestGapTimes.cpu * 1e3, longestGapTimes.wait * 1e3,
        static_cast<long long>(longestAtLength));
    const QString duration = QString::number(seconds) + QStringLiteral(" s");
    bench::reportFigure(qPrintable(QStringLiteral("chat flood: peak memory, ") + duration), peakMegabytes(),
                        "MB", 250.0);
    bench::reportFigure(qPrintable(QStringLiteral("chat flood: longest frame gap, ") + duration),
                        frames > 1 ? double(longest) / 1e6 : NAN, "ms", 50.0);
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::kServeArgument) == 0)
        return bench::serveForever(argc, argv, flood());
    return measure(argc, argv);
}
