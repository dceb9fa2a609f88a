// loadSessions and saveSessions against reading and writing the same bytes
// raw, on a generated history of 1,000 conversations of 50 messages each
// (about 30 MB as "sessions.json"). Each step is timed back to back with its
// raw counterpart; the medians and their ratios are printed at the end.
#include "BenchFigure.h"
#include "GeneratedHistory.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace korva;

namespace {

constexpr int kSessions = 1000;

struct Setup
{
    QTemporaryDir root;
    Store store{std::make_shared<platform::InMemoryKeychain>(), root.filePath(QStringLiteral("Korva"))};
    QList<Session> sessions = test::generatedHistory(kSessions);
    QString sessionsPath = QDir(store.folder()).filePath(QStringLiteral("sessions.json"));
    QByteArray bytes;
    QString rawPath = QDir(store.folder()).filePath(QStringLiteral("raw.json"));

    Setup()
    {
        store.saveSessions(sessions);
        store.waitForSaves();
        QFile file(sessionsPath);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

void readRaw()
{
    const QByteArray path = QFile::encodeName(setup().sessionsPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat info
    { };
    ::fstat(fd, &info);
    QByteArray buffer(info.st_size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < info.st_size) {
        const ssize_t got = ::read(fd, buffer.data() + done, size_t(info.st_size - done));
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

void writeRaw()
{
    const QByteArray target = QFile::encodeName(setup().rawPath);
    const QByteArray temporary = target + ".tmp";
    const QByteArray &bytes = setup().bytes;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put <= 0)
            break;
        done += put;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), target.constData());
}

double millisecondsOf(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Comparison
{
    double ours = 0;
    double raw = 0;
};
std::map<std::string, Comparison> comparisons;

// Each iteration runs the raw step and ours back to back, so both see the
// same state of the machine; the iteration time is ours.
void compare(benchmark::State &state, const char *name, const std::function<void()> &raw,
             const std::function<void()> &ours)
{
    std::vector<double> rawTimes, ourTimes;
    for (auto _ : state) {
        rawTimes.push_back(millisecondsOf(raw));
        ourTimes.push_back(millisecondsOf(ours));
        state.SetIterationTime(ourTimes.back() / 1000.0);
    }
    Comparison &c = comparisons[name];
    c.raw = median(rawTimes);
    c.ours = median(ourTimes);
    state.counters["raw_ms"] = c.raw;
    state.counters["ours_ms"] = c.ours;
    state.counters["ratio"] = c.raw > 0 ? c.ours / c.raw : 0;
    state.SetBytesProcessed(state.iterations() * setup().bytes.size());
}

void loadSessions(benchmark::State &state)
{
    qsizetype count = 0;
    compare(state, "store: loadSessions of 30 MB / raw read", readRaw, [&] {
        const QList<Session> sessions = setup().store.loadSessions();
        count = sessions.size();
        benchmark::DoNotOptimize(sessions.constData());
    });
    if (count != kSessions)
        state.SkipWithError("the history did not load");
}

void saveSessions(benchmark::State &state)
{
    compare(state, "store: saveSessions of 30 MB / raw write", writeRaw, [] {
        // The whole save, encoding and writing on the store's saver.
        setup().store.saveSessions(setup().sessions);
        setup().store.waitForSaves();
    });
}

} // namespace

BENCHMARK(loadSessions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(saveSessions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const double megabytes = double(setup().bytes.size()) / (1024.0 * 1024.0);
    std::printf("sessions.json: %d conversations, %.1f MB\n", kSessions, megabytes);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto &[name, c] : comparisons) {
        std::printf("%s: median %.1f ms vs %.1f ms\n", name.c_str(), c.ours, c.raw);
        bench::reportFigure(name, c.raw > 0 ? c.ours / c.raw : NAN, "x", 3.0);
    }
    benchmark::Shutdown();
    return 0;
}
