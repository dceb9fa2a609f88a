// The app as a user meets it, with an empty app folder and with the generated
// history of 1,000 conversations (about 30 MB), side by side:
//   - start-up: the real executable, `Korva --quit-when-ready`, from the
//     fork to its exit right after the first frame of the main view, and its
//     peak resident memory (wait4); each run paired with a run of the bare
//     Qt Quick window just before it (the floor), and, less often, with the
//     generated history of 2,000 conversations of 100 messages (about
//     140 MB, generated once and kept in the build folder);
//   - the library tab: a child process that opens the app's window the way
//     the executable does and switches to the session list; the time from
//     the switch to the list's first frame, and the child's peak memory;
//   - a conversation of 5,000 messages: from making it current to the chat
//     screen's first frame, and the longest frame while the list is scrolled
//     from top to bottom two screens a frame (a fast fling: every frame
//     shows rows that did not exist in the one before).
// Every run gets its own HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, so the
// user's own files and a running Korva are never touched. Offscreen.
#include "BenchFigure.h"
#include "GeneratedHistory.h"

#include "KorvaUi.h"
#include "QuickObjectSearch.h"
#include "platform/InMemoryKeychain.h"
#include "platform/QtTranslations.h"
#include "records/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korva;

namespace {

constexpr int kRuns = 5;
// Start-up pairs (floor, app): enough for a median that a busy moment of the
// machine does not move. On a shared machine two starts of the same build
// differ by a fifth either way; with 15 pairs the median ratio still moved
// by 0.05 between runs.
constexpr int kStartPairs = 45;
// The 2,000-conversation history starts in every third pair.
constexpr int kHugeEvery = 3;
constexpr int kHugeConversations = 2000;
constexpr int kHugeMessages = 100;
constexpr int kLongConversation = 5000;
constexpr int kChildTimeoutMs = 120000;
constexpr const char *kLaunchArgument = "--launch";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- the parent: app folders and child processes ----

// Where a desktop session keeps XDG_RUNTIME_DIR: in memory (logind makes
// it a tmpfs). Taking the single-instance lock syncs its file; on a disk that
// costs the start a write it does not pay on a desktop.
QString runtimeParent(const QTemporaryDir &root)
{
    const QString shared = QStringLiteral("/dev/shm");
    const QStorageInfo storage(shared);
    if (storage.isValid() && storage.fileSystemType() == "tmpfs" && !storage.isReadOnly()
        && QFileInfo(shared).isWritable())
        return shared;
    return root.path();
}

// A private home for one kind of history: the app keeps its files under
// XDG_DATA_HOME and its single-instance lock under XDG_RUNTIME_DIR.
struct Home
{
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QTemporaryDir runtimeDir{QDir(runtimeParent(root)).filePath(QStringLiteral("korva-bench-run-XXXXXX"))};
    QString runtime = runtimeDir.path();

    explicit Home(const QList<Session> &sessions)
    {
        makeRuntime();
        if (!sessions.isEmpty()) {
            Store store(std::make_shared<platform::InMemoryKeychain>(), appFolder());
            store.saveSessions(sessions);
        }
    }

    // A home whose conversations are a copy of the "sessions.json" at `path`.
    explicit Home(const QString &sessionsFile)
    {
        makeRuntime();
        QDir().mkpath(appFolder());
        QFile::copy(sessionsFile, QDir(appFolder()).filePath(Store::sessionsFileName()));
    }

    QString appFolder() const { return QDir(data).filePath(QStringLiteral("Korva")); }

    void makeRuntime() const
    {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void applyToEnvironment() const
    {
        const QByteArray home = QFile::encodeName(root.path());
        setenv("HOME", home.constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(data).constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        // No keyring of the user's: every run reads the key the same way.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
};

struct ChildRun
{
    bool succeeded = false;
    double wallMs = NAN; // from the fork to the program's end
    // From the fork to the frame the program reports as its first of the
    // main view (main_view_frame_ns): a start may read the rest of a history
    // after it.
    double frameMs = NAN;
    double peakMegabytes = NAN;
    // "name value" lines the child printed.
    QMap<QString, double> values;
};

QByteArray selfProgram();

// Runs a program with its home, reading its standard output, and kills it
// when it has not ended in time. The program is started by a small launcher
// process (this program with kLaunchArgument, before it has made anything):
// Linux keeps a process's peak memory across exec, so a child forked from
// this process, which holds the histories, would report this one's peak.
ChildRun runChild(const Home &home, const QByteArray &program, const std::vector<QByteArray> &arguments)
{
    ChildRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    const qint64 start = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        home.applyToEnvironment();
        const QByteArray startText = QByteArray::number(start);
        setenv("KORVA_BENCH_FORK_NS", startText.constData(), 1);
        const QByteArray launcher = selfProgram();
        std::vector<char *> argv{const_cast<char *>(launcher.constData()),
                                 const_cast<char *>(kLaunchArgument),
                                 const_cast<char *>(program.constData())};
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        ::execv(launcher.constData(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int left = int(std::max<qint64>(0, kChildTimeoutMs - clock.elapsed()));
        const int ready = ::poll(&readable, 1, left);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    run.succeeded = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            bool ok = false;
            const double value = parts.at(1).toDouble(&ok);
            if (ok)
                run.values.insert(QString::fromUtf8(parts.at(0)), value);
        }
    }
    run.wallMs = run.values.value(QStringLiteral("launched_wall_ms"), NAN);
    run.frameMs = (run.values.value(QStringLiteral("main_view_frame_ns"), NAN)
                   - run.values.value(QStringLiteral("launched_start_ns"), NAN))
        / 1e6;
    run.peakMegabytes = run.values.value(QStringLiteral("launched_peak_kb"), NAN) / 1024.0;
    if (!run.succeeded)
        std::printf("a run of %s failed (status %d):\n%s\n", program.constData(), status, output.constData());
    return run;
}

struct Series
{
    std::vector<double> startMs; // to the main view's first frame
    std::vector<double> endMs; // to the end, every conversation read
    std::vector<double> startPeakMb;
    std::vector<double> libraryMs;
    std::vector<double> libraryPeakMb;
};

QByteArray appProgram()
{
    return QFile::encodeName(QStringLiteral(KORVA_APP_PATH));
}

QByteArray selfProgram()
{
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

QByteArray floorProgram()
{
    return QFile::encodeName(QStringLiteral(KORVA_FLOOR_PATH));
}

// The history is read through just before a start: these machines give
// cached file pages that look idle back to their host (they then come from
// the disk again), and a start here is the warm one, the file in the cache.
void warmHistory(const Home &home)
{
    QFile file(QDir(home.appFolder()).filePath(Store::sessionsFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (file.read(chunk.data(), chunk.size()) > 0) { }
}

bool measureStart(const Home &home, Series &series, const QByteArray &program = appProgram())
{
    warmHistory(home);
    const ChildRun run = runChild(home, program, {"--quit-when-ready"});
    const bool measured = run.succeeded && !std::isnan(run.frameMs);
    if (measured) {
        series.startMs.push_back(run.frameMs);
        series.endMs.push_back(run.wallMs);
        series.startPeakMb.push_back(run.peakMegabytes);
    } else if (run.succeeded) {
        std::printf("a run of %s told no frame time\n", program.constData());
    }
    return measured;
}

// Starts the floor and then the app over `home`; the pair's ratios of wall
// time and peak memory, when both runs succeeded.
void measurePair(const Home &home, Series &floor, Series &app, std::vector<double> &wallRatios,
                 std::vector<double> &memoryRatios)
{
    if (!measureStart(home, floor, floorProgram()) || !measureStart(home, app))
        return;
    wallRatios.push_back(app.startMs.back() / floor.startMs.back());
    memoryRatios.push_back(app.startPeakMb.back() / floor.startPeakMb.back());
}

void measureLibrary(const Home &home, Series &series)
{
    const ChildRun run = runChild(home, selfProgram(), {"--scenario", "library"});
    if (run.succeeded && run.values.contains(QStringLiteral("library_ms"))) {
        series.libraryMs.push_back(run.values.value(QStringLiteral("library_ms")));
        series.libraryPeakMb.push_back(run.peakMegabytes);
        std::printf("library child: main view after %.0f ms, list after %.1f ms, peak %.1f MB\n",
                    run.values.value(QStringLiteral("ready_ms")),
                    run.values.value(QStringLiteral("library_ms")), run.peakMegabytes);
    }
}

int runParent()
{
    std::printf("generating the histories\n");
    std::fflush(stdout);
    const QList<Session> history = test::generatedHistory();
    const Home empty(QList<Session>{});
    const Home large(history);
    QList<Session> withLong = history;
    withLong.insert(1, test::generatedHistory(1, kLongConversation).first());
    const Home longConversation(withLong);

    const QString hugeFile = test::cachedGeneratedHistory(QCoreApplication::applicationDirPath(),
                                                          kHugeConversations, kHugeMessages);
    const Home huge(hugeFile);
    const double hugeFileMb = double(QFileInfo(hugeFile).size()) / (1024.0 * 1024.0);

    // A first start of each warms the file cache and Qt's own caches.
    Series warmUp;
    measureStart(empty, warmUp, floorProgram());
    measureStart(empty, warmUp);
    measureStart(large, warmUp);
    measureStart(huge, warmUp);

    Series floorSeries, emptySeries, largeSeries, hugeSeries;
    std::vector<double> emptyWall, emptyMemory, largeWall, largeMemory;
    for (int run = 0; run < kStartPairs; ++run) {
        measurePair(empty, floorSeries, emptySeries, emptyWall, emptyMemory);
        measurePair(large, floorSeries, largeSeries, largeWall, largeMemory);
        if (run % kHugeEvery == 0)
            measureStart(huge, hugeSeries);
        std::printf(
            "start %d: bare window %.0f ms %.1f MB, empty %.0f ms %.1f MB, 1,000 conversations %.0f ms "
            "%.1f MB, 2,000 conversations %.0f ms %.1f MB\n",
            run + 1, floorSeries.startMs.empty() ? NAN : floorSeries.startMs.back(),
            floorSeries.startPeakMb.empty() ? NAN : floorSeries.startPeakMb.back(),
            emptySeries.startMs.empty() ? NAN : emptySeries.startMs.back(),
            emptySeries.startPeakMb.empty() ? NAN : emptySeries.startPeakMb.back(),
            largeSeries.startMs.empty() ? NAN : largeSeries.startMs.back(),
            largeSeries.startPeakMb.empty() ? NAN : largeSeries.startPeakMb.back(),
            hugeSeries.startMs.empty() ? NAN : hugeSeries.startMs.back(),
            hugeSeries.startPeakMb.empty() ? NAN : hugeSeries.startPeakMb.back());
        std::fflush(stdout);
    }
    for (int run = 0; run < kRuns; ++run) {
        measureLibrary(empty, emptySeries);
        measureLibrary(large, largeSeries);
        std::fflush(stdout);
    }

    std::vector<double> currentMs, longestFrameMs;
    for (int run = 0; run < 2; ++run) {
        const ChildRun chat = runChild(longConversation, selfProgram(), {"--scenario", "long"});
        if (chat.succeeded && chat.values.contains(QStringLiteral("current_ms"))) {
            currentMs.push_back(chat.values.value(QStringLiteral("current_ms")));
            longestFrameMs.push_back(chat.values.value(QStringLiteral("scroll_longest_ms")));
            std::printf("5,000 messages: first frame %.1f ms, scroll of %.0f frames (%s), longest %.1f ms\n",
                        currentMs.back(), chat.values.value(QStringLiteral("scroll_frames")),
                        chat.values.value(QStringLiteral("scroll_reached_end")) > 0 ? "to the end"
                                                                                    : "stopped after 60 s",
                        longestFrameMs.back());
            std::fflush(stdout);
        }
    }

    const double emptyStart = median(emptySeries.startMs);
    const double largeStart = median(largeSeries.startMs);
    bench::reportFigure("start: first frame of the main view, empty", emptyStart, "ms");
    bench::reportFigure("start: first frame of the main view, 1,000 conversations", largeStart, "ms");
    bench::reportFigure("start: 1,000 conversations / empty", largeStart / emptyStart, "x", 1.5);
    bench::reportFigure("start: first frame of the bare window (floor)", median(floorSeries.startMs), "ms");
    bench::reportFigure("start: Korva / bare window, wall, empty", median(emptyWall), "x", 1.3);
    bench::reportFigure("start: Korva / bare window, wall, 1,000 conversations", median(largeWall), "x");
    const double hugeStart = median(hugeSeries.startMs);
    bench::reportFigure("start: first frame of the main view, 2,000 conversations", hugeStart, "ms");
    bench::reportFigure("start: 2,000 conversations / empty", hugeStart / emptyStart, "x", 2.0);
    bench::reportFigure("start: every conversation read, 1,000 conversations", median(largeSeries.endMs),
                        "ms");
    bench::reportFigure("start: every conversation read, 2,000 conversations", median(hugeSeries.endMs),
                        "ms");
    bench::reportFigure("memory: peak after start, bare window (floor)", median(floorSeries.startPeakMb),
                        "MB");
    bench::reportFigure("memory: peak after start, empty", median(emptySeries.startPeakMb), "MB");
    bench::reportFigure("memory: peak after start, 1,000 conversations", median(largeSeries.startPeakMb),
                        "MB", 200.0);
    bench::reportFigure("memory: Korva / bare window, peak after start, empty", median(emptyMemory), "x",
                        1.3);
    bench::reportFigure("memory: Korva / bare window, peak after start, 1,000 conversations",
                        median(largeMemory), "x");
    bench::reportFigure("memory: peak after start, 2,000 conversations", median(hugeSeries.startPeakMb),
                        "MB");
    bench::reportFigure("memory: peak after start, 2,000 conversations / file size",
                        median(hugeSeries.startPeakMb) / hugeFileMb, "x", 1.5);
    bench::reportFigure("memory: peak after opening the library, empty", median(emptySeries.libraryPeakMb),
                        "MB");
    bench::reportFigure("memory: peak after opening the library, 1,000 conversations",
                        median(largeSeries.libraryPeakMb), "MB", 200.0);
    bench::reportFigure("library tab: switch to the list's first frame, empty", median(emptySeries.libraryMs),
                        "ms");
    bench::reportFigure("library tab: switch to the list's first frame, 1,000 conversations",
                        median(largeSeries.libraryMs), "ms", 100.0);
    bench::reportFigure("chat: 5,000 messages made current to first frame", median(currentMs), "ms", 200.0);
    bench::reportFigure(
        "chat: 5,000 messages scrolled to the end, longest frame",
        longestFrameMs.empty() ? NAN : *std::max_element(longestFrameMs.begin(), longestFrameMs.end()), "ms",
        50.0);
    return 0;
}

// ---- the child: the app's window, driven ----

// Waits for the first frame drawn after `ready()` has become true on the
// GUI thread, and returns the monotonic time that frame went out (-1 when
// it does not come in time).
qint64 frameWhen(QQuickWindow &window, const std::function<bool()> &ready, int timeoutMs = 30000)
{
    bool armed = false;
    std::atomic<qint64> swapped{-1};
    QEventLoop loop;
    const QMetaObject::Connection animating
        = QObject::connect(&window, &QQuickWindow::afterAnimating, &loop, [&] {
              if (!armed)
                  armed = ready();
          });
    const QMetaObject::Connection swap = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            if (armed && swapped.load() < 0) {
                swapped = monotonicNs();
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
    QObject::disconnect(animating);
    QObject::disconnect(swap);
    return swapped.load();
}

void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

template <typename T = QObject>
T *named(QObject *root, const char *name)
{
    return qobject_cast<T *>(test::findQuickObject(root, QString::fromLatin1(name)));
}

// Switches between the chat tab and the session list a few times; the time
// from each switch to the list's first frame.
int libraryScenario(QQuickWindow &window, QObject &appRoot)
{
    QObject *model = appRoot.property("model").value<QObject *>();
    QObject *tabs = named(&appRoot, "tabs");
    if (!model || !tabs)
        return 3;
    const int sessions = model->property("sessionCount").toInt();
    std::vector<double> switches;
    for (int round = 0; round < kRuns; ++round) {
        QTest::qWait(200);
        const qint64 start = monotonicNs();
        tabs->setProperty("tab", 2);
        const qint64 shown = frameWhen(window, [&] {
            auto *list = named<QQuickItem>(tabs, "sessionList");
            return list && list->property("count").toInt() == sessions
                && (sessions == 0
                    || !list->property("contentItem").value<QQuickItem *>()->childItems().isEmpty());
        });
        if (shown < 0)
            return 4;
        switches.push_back(double(shown - start) / 1e6);
        QTest::qWait(200);
        tabs->setProperty("tab", 0);
        if (frameWhen(window, [&] { return named(tabs, "chatView") != nullptr; }) < 0)
            return 5;
    }
    print("library_ms", median(switches));
    return 0;
}

// Makes the 5,000-message conversation current, then scrolls it from top to
// bottom two screens a frame.
int longConversationScenario(QQuickWindow &window, QObject &appRoot)
{
    QObject *model = appRoot.property("model").value<QObject *>();
    QObject *tabs = named(&appRoot, "tabs");
    auto *list = named<QQuickItem>(tabs, "messageList");
    if (!model || !list)
        return 3;
    QTest::qWait(300);
    const qint64 start = monotonicNs();
    model->setProperty("currentIndex", 1);
    const qint64 shown
        = frameWhen(window, [&] { return list->property("count").toInt() == kLongConversation; });
    if (shown < 0)
        return 4;
    print("current_ms", double(shown - start) / 1e6);

    // The screen glides to the end of the conversation it opens; a loaded
    // machine can stretch that glide past any fixed wait, and a glide still
    // running carries the list back to the end (leaving nothing to scroll).
    // Start from the top once the list stays there.
    QTest::qWait(500);
    bool atTop = false;
    for (int attempt = 0; attempt < 40 && !atTop; ++attempt) {
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        const double top = list->property("contentY").toDouble();
        frameWhen(window, [] { return true; });
        QTest::qWait(200);
        atTop = std::abs(list->property("contentY").toDouble() - top) < list->height();
    }
    if (!atTop)
        return 6;

    // Each frame that goes out moves the list on by two screens, until the
    // end is on screen.
    std::vector<qint64> frames;
    bool done = false;
    QEventLoop loop;
    const auto step = [&] {
        if (list->property("atYEnd").toBool()) {
            done = true;
            loop.quit();
            return;
        }
        list->setProperty("contentY", list->property("contentY").toDouble() + 2 * list->height());
    };
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            frames.push_back(monotonicNs());
            step();
        },
        Qt::QueuedConnection);
    // A scroll that has not reached the end by then has already shown
    // what its frames cost.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    step();
    loop.exec();
    qint64 longest = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        longest = std::max(longest, frames[i] - frames[i - 1]);
    print("scroll_frames", double(frames.size()));
    print("scroll_reached_end", done ? 1 : 0);
    print("scroll_longest_ms", double(longest) / 1e6);
    return 0;
}

int runScenario(int argc, char **argv, const QByteArray &scenario)
{
    const qint64 forked = qEnvironmentVariable("KORVA_BENCH_FORK_NS").toLongLong();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korva"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("korva.app"));
    platform::installQtChineseTranslation(app);
    ui::configureApplication();
    QQmlApplicationEngine engine;
    ui::addKorvaImportPath(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Korva/Main.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    QObject *appRoot = named(window, "appRoot");
    if (!window || !appRoot)
        return 2;
    const qint64 ready = frameWhen(*window, [&] { return appRoot->property("bootstrapped").toBool(); });
    if (ready < 0)
        return 2;
    print("ready_ms", double(ready - forked) / 1e6);
    if (scenario == "library")
        return libraryScenario(*window, *appRoot);
    if (scenario == "long")
        return longConversationScenario(*window, *appRoot);
    return 2;
}

} // namespace

// The launcher: starts argv[2] with the arguments after it, waits for it and
// prints its wall time from the fork and its own peak memory, then exits
// with its status. It dies with its parent, and the program with it.
int launch(char **argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const qint64 start = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0)
        return 126;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    std::printf("launched_start_ns %lld\nlaunched_wall_ms %.3f\nlaunched_peak_kb %ld\n",
                static_cast<long long>(start), double(monotonicNs() - start) / 1e6, usage.ru_maxrss);
    std::fflush(stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kLaunchArgument) == 0)
        return launch(argv);
    if (argc >= 3 && qstrcmp(argv[1], "--scenario") == 0)
        return runScenario(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = runParent();
    benchmark::Shutdown();
    return status;
}
