// The usage store with 100,000 records (about 60 days of requests):
// summary(7 days) and one record() (estimate, insert in time order, rewrite
// "usage.json" whole with an fsync). The summary is also run on 25,000 and
// 50,000 records so the complexity fit shows one walk over the records.
#include "BenchFigure.h"

#include "lists/RecordJson.h"
#include "records/Message.h"
#include "usage/UsageStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

using namespace korva;

namespace {

// Microseconds per summary and milliseconds per record(), by number of records.
std::map<int, double> summaryMicroseconds;
std::map<int, double> recordMilliseconds;

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2025-06-15T12:00:00Z"), Qt::ISODate);

QList<UsageRecord> records(int count)
{
    QList<UsageRecord> list;
    list.reserve(count);
    const qint64 span = 60LL * 24 * 3600;
    for (int i = 0; i < count; ++i) {
        const QDateTime at = kNow.addSecs(-span + span * i / count);
        list.append(UsageRecord(
            QUuid::createUuid(), i % 4 ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt,
            QStringLiteral("deepseek-chat"), QStringLiteral("DeepSeek"), 1000 + i % 700, 300 + i % 500, at));
    }
    return list;
}

// A store over a folder whose "usage.json" already holds `count` records.
struct Fixture
{
    explicit Fixture(int count)
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("usage.json")));
        const QByteArray bytes = recordsToJson(records(count));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        store = std::make_unique<UsageStore>(dir.path());
        if (store->records().size() != count)
            std::abort();
    }
    QTemporaryDir dir;
    std::unique_ptr<UsageStore> store;
};

void BM_UsageSummary7Days(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    qint64 requests = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const UsageSummary summary = fixture.store->summary(7, kNow);
        requests = summary.requests;
        benchmark::DoNotOptimize(summary.days.constData());
    }
    summaryMicroseconds[count] = double(clock.nsecsElapsed()) / 1e3 / double(state.iterations());
    state.counters["windowRequests"] = double(requests);
    state.SetComplexityN(count);
}
BENCHMARK(BM_UsageSummary7Days)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_UsageRecordAndSave(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    const QList<Message> history{
        Message(QUuid::createUuid(), Role::user, QStringLiteral("帮我把这段收紧一点。").repeated(20), kNow,
                std::nullopt, {}),
    };
    const QString reply = QStringLiteral("好的，改后如下：").repeated(40);
    int step = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // Alternate between the newest instant and one in the middle of the
        // list, so both the append at the end and an insertion are timed.
        const QDateTime at = step++ % 2 ? kNow.addSecs(-30LL * 24 * 3600) : kNow.addSecs(step);
        const UsageRecord made = fixture.store->record(QUuid::createUuid(), QStringLiteral("deepseek-chat"),
                                                       QStringLiteral("DeepSeek"), history, reply, at);
        benchmark::DoNotOptimize(made.totalTokens());
    }
    recordMilliseconds[count] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    const QFileInfo file(QDir(fixture.dir.path()).filePath(QStringLiteral("usage.json")));
    state.counters["fileMB"] = double(file.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_UsageRecordAndSave)->Arg(100000)->Unit(benchmark::kMillisecond);

double figureOf(const std::map<int, double> &figures, int count)
{
    const auto known = figures.find(count);
    return known == figures.end() ? NAN : known->second;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::reportFigure("usage: summary(7 days) of 100,000 records",
                        figureOf(summaryMicroseconds, 100000) / 1e3, "ms");
    // One walk over the records: the cost of a record stays put as they grow.
    bench::reportFigure("usage: summary per record, 100,000 records / 25,000",
                        (figureOf(summaryMicroseconds, 100000) / 100000)
                            / (figureOf(summaryMicroseconds, 25000) / 25000),
                        "x", 1.3);
    bench::reportFigure("usage: record() into 100,000 records, with save",
                        figureOf(recordMilliseconds, 100000), "ms");
    return 0;
}
