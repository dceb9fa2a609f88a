// Importing a foreign export of about 40 MB next to reading the same file
// raw, for two shapes: the companion app's (1,500 conversations with their
// messages nested) and DeepSeek's web export (1,500 message trees with
// thinking). The ratios are printed at the end. Two series grow the number
// of conversations to show that the import is linear.
#include "BenchFigure.h"
#include "GeneratedExports.h"

#include "exchange/SessionImporter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace korva;

namespace {

constexpr int kConversations = 1500;
// Just under the import limit of 41,943,040 bytes.
constexpr qint64 kTargetBytes = 41500000;

// A root array in the shape of a companion-app export: ids, titles, modes,
// times, and messages with role words and numeric time stamps.
QByteArray exportOf(int conversations, int messagesEach, int textLength)
{
    QByteArray json = "[\n";
    for (int s = 0; s < conversations; ++s) {
        json += "{\"session_id\":" + QByteArray::number(100000 + s) + ",\"title\":\"第 "
            + QByteArray::number(s) + " 章的讨论\",\"mode\":\"" + (s % 3 ? "novel" : "tavern")
            + "\",\"created_at\":" + QByteArray::number(1714000000 + s * 60) + ",\"messages\":[";
        for (int m = 0; m < messagesEach; ++m) {
            json += (m ? ",{" : "{");
            json += QByteArray("\"role\":\"") + (m % 2 ? "assistant" : "user") + "\",\"content\":\""
                + test::mixedChatText(s * messagesEach + m, textLength)
                + "\",\"created_at\":" + QByteArray::number(1714000000000 + s * 60000 + m * 1000) + "}";
        }
        json += s + 1 < conversations ? "]},\n" : "]}\n";
    }
    json += "]\n";
    return json;
}

constexpr int kDeepSeekTurns = 6;

QByteArray deepSeekExportOf(int conversations, int textLength)
{
    return test::generatedDeepSeekExport(conversations, kDeepSeekTurns, textLength);
}

// One generated export, sized close to targetBytes, written to a file.
class ExportFile
{
public:
    ExportFile(const std::function<QByteArray(int textLength)> &generate, int texts, qint64 targetBytes)
    {
        // The size grows with the text length in a straight line: two
        // samples give the length that hits the target.
        const int guess = int(targetBytes / texts);
        const qint64 atGuess = generate(guess).size();
        const qint64 atHalf = generate(guess / 2).size();
        const double bytesPerLength = double(atGuess - atHalf) / double(guess - guess / 2);
        const int textLength = int(guess - double(atGuess - targetBytes) / bytesPerLength);
        m_bytes = generate(std::max(textLength, 10));
        m_path = m_dir.filePath(QStringLiteral("export.json"));
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
            qFatal("cannot write the benchmark export");
    }

    QString path() const { return m_path; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_bytes;
};

const ExportFile &companionFile()
{
    constexpr int messagesEach = 24;
    static const ExportFile file(
        [](int textLength) { return exportOf(kConversations, messagesEach, textLength); },
        kConversations * messagesEach, kTargetBytes);
    return file;
}

const ExportFile &deepSeekFile()
{
    // Per turn a question, a thought and an answer; one older answer each.
    static const ExportFile file([](int textLength) { return deepSeekExportOf(kConversations, textLength); },
                                 kConversations * (3 * kDeepSeekTurns + 1), kTargetBytes);
    return file;
}

using FileOf = const ExportFile &(*)();

// Milliseconds of each run, by file.
std::map<FileOf, std::vector<double>> rawMs;
std::map<FileOf, std::vector<double>> parseMs;
// Milliseconds per parse, by series and number of conversations.
std::map<std::string, std::map<int, double>> parseBySessionsMs;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ReadRaw(benchmark::State &state, FileOf fileOf)
{
    const ExportFile &file = fileOf();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile in(file.path());
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(bytes.constData());
        rawMs[fileOf].push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes().size());
}

void BM_ParseFile(benchmark::State &state, FileOf fileOf)
{
    const ExportFile &file = fileOf();
    const QUrl url = QUrl::fromLocalFile(file.path());
    qint64 sessions = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const ImportResult result = SessionImporter::parse(url, {});
        parseMs[fileOf].push_back(timer.nsecsElapsed() / 1e6);
        const auto *summary = std::get_if<ImportSummary>(&result);
        if (!summary) {
            state.SkipWithError(qPrintable(std::get<ImportFailure>(result).errorDescription()));
            break;
        }
        sessions = summary->imported.size();
    }
    state.counters["sessions"] = double(sessions);
    state.SetBytesProcessed(state.iterations() * file.bytes().size());
}

// Same conversations, more of them.
void BM_ParseBytesBySessions(benchmark::State &state, std::string series,
                             QByteArray (*exportOf)(int conversations))
{
    const QByteArray bytes = exportOf(int(state.range(0)));
    if (!std::holds_alternative<ImportSummary>(SessionImporter::parse(bytes, {}, QStringLiteral("e.json"))))
        state.SkipWithError("the generated export does not import");
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const ImportResult result = SessionImporter::parse(bytes, {}, QStringLiteral("e.json"));
        benchmark::DoNotOptimize(&result);
    }
    parseBySessionsMs[series][int(state.range(0))]
        = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.SetComplexityN(state.range(0));
}

QByteArray companionOf(int conversations)
{
    return exportOf(conversations, 24, 300);
}

QByteArray deepSeekOf(int conversations)
{
    return deepSeekExportOf(conversations, 300);
}

void reportRatio(const char *name, FileOf fileOf, double atMost)
{
    const bool measured = !rawMs[fileOf].empty() && !parseMs[fileOf].empty();
    if (measured) {
        std::printf("%s, %.1f MB: raw read %.1f ms, parse %.1f ms\n", name,
                    fileOf().bytes().size() / 1048576.0, median(rawMs[fileOf]), median(parseMs[fileOf]));
    }
    bench::reportFigure(std::string("import: parse of a 40 MB ") + name + " / raw read",
                        measured ? median(parseMs[fileOf]) / median(rawMs[fileOf]) : NAN, "x", atMost);
}

// Linear in the conversations: the cost of one stays put as they grow.
void reportScaling(const std::string &figure, const std::string &series)
{
    const auto perSession = [&series](int count) {
        const auto &measured = parseBySessionsMs[series];
        const auto known = measured.find(count);
        return known == measured.end() ? NAN : known->second / count;
    };
    bench::reportFigure(figure, perSession(1600) / perSession(100), "x", 1.3);
}

} // namespace

BENCHMARK_CAPTURE(BM_ReadRaw, companion, &companionFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ParseFile, companion, &companionFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReadRaw, deepseek, &deepSeekFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ParseFile, deepseek, &deepSeekFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ParseBytesBySessions, companion, "companion", &companionOf)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ParseBytesBySessions, deepseek, "deepseek", &deepSeekOf)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatio("export", &companionFile, 10.0);
    reportScaling("import: per conversation, 1,600 / 100", "companion");
    reportRatio("DeepSeek export", &deepSeekFile, 3.0);
    reportScaling("import: DeepSeek, per conversation, 1,600 / 100", "deepseek");
    return 0;
}
