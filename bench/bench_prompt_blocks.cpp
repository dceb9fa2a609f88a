// The worldbook block of a scene: prompt(matching, scanDepth, forced) over
// N entries of 5 keys each (N = 250 … 2,000; 1,000 is the figure that
// matters) with a 20-line scan window taken from a 200-line scene. About one
// entry in ten is hit. The complexity fit shows the cost growing linearly
// with the entries. The memory and persona blocks are measured alongside.
#include "BenchFigure.h"

#include "lists/RecordJson.h"
#include "prompts/MemoryStore.h"
#include "prompts/PersonaCard.h"
#include "prompts/WorldbookStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

using namespace korva;

namespace {

constexpr int kKeysPerEntry = 5;
constexpr int kSceneLines = 200;
constexpr int kScanDepth = 20;

// Microseconds per call of the worldbook prompt, by number of entries.
std::map<int, double> worldbookMicroseconds;

const QDateTime kStart = QDateTime::fromString(QStringLiteral("2025-01-01T00:00:00Z"), Qt::ISODate);

QString key(int entry, int k)
{
    // Mostly Chinese keys, some Latin ones in upper case to exercise case folding.
    if (k == 4)
        return QStringLiteral("Place%1").arg(entry);
    return QStringLiteral("地名%1号%2").arg(entry).arg(k);
}

QList<WorldbookEntry> entries(int count)
{
    QList<WorldbookEntry> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList keys;
        for (int k = 0; k < kKeysPerEntry; ++k)
            keys.append(key(i, k));
        list.append(WorldbookEntry{QUuid::createUuid(), keys,
                                   QStringLiteral("第%1条设定：这里的茶馆白天说书，夜里不开门。").arg(i),
                                   true, i, kStart.addSecs(i), kStart.addSecs(i)});
    }
    return list;
}

// Lines of about 40 characters; the last kScanDepth lines name every tenth entry.
QString scene(int entryCount)
{
    QStringList lines;
    for (int line = 0; line < kSceneLines; ++line) {
        QString text
            = QStringLiteral("他沿着胡同走了很久，听见远处有人吆喝，the night was cold %1。").arg(line);
        const int hit = (line * 10) % entryCount;
        if (line >= kSceneLines - kScanDepth)
            text += QStringLiteral(" 在place%1附近").arg(hit);
        lines.append(text);
    }
    return lines.join(u'\n');
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void BM_WorldbookPrompt(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("worldbook.json")), recordsToJson(entries(count)));
    const WorldbookStore store(dir.path());
    if (store.entries().size() != count)
        std::abort();
    const QString text = scene(count);
    const QList<QUuid> forced{store.entries().at(count / 2).id};
    qsizetype length = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const QString block = store.prompt(text, kScanDepth, forced);
        length = block.size();
        benchmark::DoNotOptimize(block.constData());
    }
    worldbookMicroseconds[count] = double(clock.nsecsElapsed()) / 1e3 / double(state.iterations());
    state.counters["blockChars"] = double(length);
    state.SetComplexityN(count);
}
BENCHMARK(BM_WorldbookPrompt)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_MemorySystemPrompt(benchmark::State &state)
{
    QList<MemoryItem> items;
    for (int i = 0; i < 200; ++i) {
        items.append(MemoryItem{QUuid::createUuid(), QStringLiteral("人物%1").arg(i),
                                QStringLiteral("沉默寡言，遇事先看窗外。"), i % 3 != 0, MemoryKind::character,
                                QStringLiteral("manual"), kStart.addSecs(200 - i), kStart});
    }
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("memory.json")), recordsToJson(items));
    const MemoryStore store(dir.path());
    for (auto _ : state) {
        const QString prompt = store.systemPrompt(QStringLiteral("你是一个中文写作助手。"));
        benchmark::DoNotOptimize(prompt.constData());
    }
}
BENCHMARK(BM_MemorySystemPrompt)->Unit(benchmark::kMicrosecond);

void BM_PersonaRender(benchmark::State &state)
{
    PersonaCard card{QUuid::createUuid(), QStringLiteral("老周"), {}, {}, {}, {}, {}, {}, {}, kStart, kStart};
    for (PersonaSection section : allCases<PersonaSection>())
        card.setText(QStringLiteral("{{char}}对{{user}}说：").repeated(20), section);
    for (auto _ : state) {
        const QString text
            = card.render(defaultPersonaSections(), QStringLiteral("老周"), QStringLiteral("小林"));
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_PersonaRender)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto perEntry = [](int count) {
        const auto known = worldbookMicroseconds.find(count);
        return known == worldbookMicroseconds.end() ? NAN : known->second / count;
    };
    const auto thousand = worldbookMicroseconds.find(1000);
    bench::reportFigure("worldbook: prompt over 1,000 entries x 5 keys",
                        thousand == worldbookMicroseconds.end() ? NAN : thousand->second / 1000.0, "ms");
    // Linear in the entries: the cost of one entry stays put as the book grows.
    bench::reportFigure("worldbook: per entry, 2,000 entries / 250", perEntry(2000) / perEntry(250), "x",
                        1.3);
    return 0;
}
