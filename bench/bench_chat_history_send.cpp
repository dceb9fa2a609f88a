// A question sent and answered in one conversation of a long history, with
// the chat screen on show (offscreen): the longest gap between two frames
// from the send until a moment after the answer has ended, so that whatever
// the send, the answer and its end do on the window's thread is inside it
// (bar: 16 ms, one frame). The window is asked to draw again after every
// frame (update(), not requestUpdate(), which draws nothing while nothing
// has changed) and its events run without the pauses of QTest::qWait, so a
// gap is the window's thread busy, not an idle screen or the bench. Over the
// generated histories of 1,000 conversations of 50 messages (about 30 MB)
// and 2,000 of 100 (about 140 MB, generated once and kept in the build
// folder); the fake model service runs in a child process.
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "ChatWindow.h"
#include "FakeReply.h"
#include "ForkedService.h"
#include "GeneratedHistory.h"
#include "KorvaUi.h"
#include "RunEvents.h"
#include "ThreadCpu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace korva;
using korva::test::FakeReply;

namespace {

constexpr int kSends = 5;
// What the window may still do after the answer's end: the saves' hand-off,
// the list's new order, the usage line.
constexpr int kAfterAnswerMs = 500;

FakeReply answer()
{
    QStringList pieces;
    for (int i = 0; i < 200; ++i)
        pieces << QStringLiteral("秋风起，");
    return FakeReply::streamOf(pieces, 1);
}

struct History
{
    const char *label;
    int conversations;
    int messages;
};

struct FrameGaps
{
    double wallMs = NAN; // the longest time between two frames
    double workMs = NAN; // the most CPU the window's thread used between two frames
};

// The longest frame gaps over kSends sends in the middle conversation of the
// history, NaN when they could not be measured.
FrameGaps longestGap(const History &history, const QString &baseUrl)
{
    const QString cached = test::cachedGeneratedHistory(QCoreApplication::applicationDirPath(),
                                                        history.conversations, history.messages);
    QTemporaryDir dir;
    if (cached.isEmpty() || !QFile::copy(cached, QDir(dir.path()).filePath(Store::sessionsFileName()))) {
        std::printf("no history of %s\n", history.label);
        return {};
    }
    QNetworkAccessManager network;
    test::AppModelWorld world(dir.path(), &network);
    AppModel &model = world.model;
    world.useService(baseUrl);
    world.store.setAPIKey(QStringLiteral("sk-bench-0000000001"));
    model.bootstrap();
    world.settleKeys();
    model.setCurrentIndex(model.sessionCount() / 2);

    QQmlEngine engine;
    QString problem;
    const std::unique_ptr<QObject> root = bench::openChatWindow(engine, &model, &problem);
    if (!root) {
        std::printf("no window: %s\n", qPrintable(problem));
        return {};
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());

    QElapsedTimer clock;
    clock.start();
    bool measuring = false;
    qint64 lastSwap = -1;
    qint64 longest = 0;
    // The window thread's own CPU between two frames: what it did itself,
    // whatever the scheduler gave to other threads meanwhile.
    bench::ThreadTimes lastSwapTimes;
    double longestWork = 0;
    // How the longest gap went.
    bench::ThreadTimes longestGapTimes;
    qint64 frames = 0;
    // Where the longest gap ended: ms after its send, and whether the answer
    // was still streaming then.
    qint64 sentAt = 0;
    qint64 longestEndedAfterSend = 0;
    bool longestWhileStreaming = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = clock.nsecsElapsed();
            const bench::ThreadTimes nowTimes = bench::ThreadTimes::now();
            if (measuring && lastSwap >= 0)
                longestWork = std::max(longestWork, (nowTimes - lastSwapTimes).cpu);
            if (measuring) {
                if (lastSwap >= 0 && now - lastSwap > longest) {
                    longest = now - lastSwap;
                    longestEndedAfterSend = now - sentAt;
                    longestWhileStreaming = model.isStreaming();
                    longestGapTimes = nowTimes - lastSwapTimes;
                }
                ++frames;
            }
            lastSwapTimes = nowTimes;
            lastSwap = now;
            window->update();
        },
        Qt::QueuedConnection);
    window->update();
    bench::runEventsFor(1000);

    for (int send = 0; send < kSends; ++send) {
        bench::runEventsFor(300);
        measuring = true;
        sentAt = clock.nsecsElapsed();
        if (!model.send(QStringLiteral("写一段秋天"))) {
            std::printf("the question was not sent: %s\n", qPrintable(model.errorText()));
            return {};
        }
        if (!bench::runEventsUntil([&] { return !model.isStreaming(); }, 30000)) {
            std::printf("the answer did not end\n");
            return {};
        }
        bench::runEventsFor(kAfterAnswerMs);
        measuring = false;
    }
    std::printf("%s: %d sends, %lld frames, longest gap %.1f ms (%.1f ms CPU, %.1f ms waiting for a CPU), "
                "ending %.0f ms after its send (%s)\n",
                history.label, kSends, static_cast<long long>(frames), double(longest) / 1e6,
                longestGapTimes.cpu * 1e3, longestGapTimes.wait * 1e3, double(longestEndedAfterSend) / 1e6,
                longestWhileStreaming ? "while streaming" : "after the answer");
    std::fflush(stdout);
    if (frames <= 1)
        return {};
    return {double(longest) / 1e6, longestWork * 1e3};
}

int measure(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::configureApplication();
    benchmark::Initialize(&argc, argv);
    const bench::ForkedService service;
    if (service.baseUrl().isEmpty()) {
        std::printf("the service did not start\n");
        return 1;
    }
    for (const History &history :
         {History{"1,000 conversations", 1000, 50}, History{"2,000 conversations", 2000, 100}}) {
        const FrameGaps gaps = longestGap(history, service.baseUrl());
        bench::reportFigure(std::string("history send: longest frame gap, ") + history.label, gaps.wallMs,
                            "ms", 16.0);
        bench::reportFigure(std::string("history send: most window-thread CPU in one frame, ")
                                + history.label,
                            gaps.workMs, "ms", 16.0);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::kServeArgument) == 0)
        return bench::serveForever(argc, argv, answer());
    return measure(argc, argv);
}
