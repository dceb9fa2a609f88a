// The steps of loading and saving the large generated history (1,000
// conversations of 50 messages, ~30 MB) one by one, beside plain reads and
// writes of the same bytes: where the store's time goes. Each step's fastest
// run is reported for information.

#include "BenchFigure.h"
#include "GeneratedHistory.h"

#include "platform/json/JsonDocument.h"
#include "records/RecordsJson.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace korva;

namespace {

const QList<Session> &history()
{
    static const QList<Session> sessions = test::generatedHistory();
    return sessions;
}

struct Files
{
    QTemporaryDir folder;
    QString sessionsPath = folder.filePath(QStringLiteral("sessions.json"));
    QString scratchPath = folder.filePath(QStringLiteral("scratch.json"));
    QByteArray bytes;

    Files()
    {
        bytes = sessionsToJson(history());
        writeSynced(sessionsPath, bytes);
    }

    static void writeSynced(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.flush();
        ::fsync(file.handle());
    }
};

Files &files()
{
    static Files instance;
    return instance;
}

void rawRead(benchmark::State &state)
{
    const QString path = files().sessionsPath;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = double(files().bytes.size()) / 1e6;
}

void load(benchmark::State &state)
{
    const QString path = files().sessionsPath;
    for (auto _ : state) {
        const json::Document document = json::Document::fromFile(path);
        QList<Session> sessions = decodeSessions(document.root());
        benchmark::DoNotOptimize(sessions.data());
    }
    if (sessionsFromJson(files().bytes) != history())
        state.SkipWithError("the reloaded history differs");
}

void parseOnly(benchmark::State &state)
{
    const QString path = files().sessionsPath;
    for (auto _ : state) {
        const json::Document document = json::Document::fromFile(path);
        benchmark::DoNotOptimize(&document);
    }
}

void decodeOnly(benchmark::State &state)
{
    const json::Document document = json::Document::fromFile(files().sessionsPath);
    for (auto _ : state) {
        QList<Session> sessions = decodeSessions(document.root());
        benchmark::DoNotOptimize(sessions.data());
    }
}

void rawWrite(benchmark::State &state)
{
    for (auto _ : state)
        Files::writeSynced(files().scratchPath, files().bytes);
}

void encode(benchmark::State &state)
{
    for (auto _ : state) {
        QByteArray bytes = sessionsToJson(history());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void save(benchmark::State &state)
{
    for (auto _ : state)
        Files::writeSynced(files().scratchPath, sessionsToJson(history()));
}

} // namespace

// The machine may be busy: report the fastest of several single runs, which
// is what the code costs when it gets the processor.
double fastest(const std::vector<double> &runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

#define KORVA_BENCHMARK(name)                                                                                \
    BENCHMARK(name)                                                                                          \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(1)                                                                                      \
        ->Repetitions(15)                                                                                    \
        ->ComputeStatistics("min", fastest)                                                                  \
        ->ReportAggregatesOnly(true)

KORVA_BENCHMARK(rawRead);
KORVA_BENCHMARK(parseOnly);
KORVA_BENCHMARK(decodeOnly);
KORVA_BENCHMARK(load);
KORVA_BENCHMARK(rawWrite);
KORVA_BENCHMARK(encode);
KORVA_BENCHMARK(save);

namespace {

// Passes each step's fastest run on as a figure of the table.
class FastestReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                bench::reportFigure("history steps: " + run.run_name.function_name, run.GetAdjustedRealTime(),
                                    "ms");
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
