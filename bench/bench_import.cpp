// Importing a foreign export of about 40 MB (1,500 conversations with their
// messages in flat arrays) next to reading the same file raw. The import
// should cost at most ten times the raw read; the ratio is printed at the
// end. A second series grows the number of conversations to show that the
// import is linear.
#include "BenchFigure.h"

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
#include <map>
#include <vector>

using namespace korva;

namespace {

constexpr int kConversations = 1500;
// Just under the import limit of 41,943,040 bytes.
constexpr qint64 kTargetBytes = 41500000;

QByteArray messageText(int seed, int length)
{
    static const QByteArray base =
        "今天我们讨论一下这个段落的节奏和用词，the model should keep the tone consistent。"
        "人物的动机要更清楚，场景描写可以再收紧一些；JSON \\\"stream\\\" 2025。\\n";
    QByteArray text;
    text.reserve(length + base.size());
    const QByteArray piece = QByteArray::number(seed) + base;
    while (text.size() + piece.size() <= length)
        text += piece;
    // Plain letters up to the exact length, so the file size can be aimed at.
    text += QByteArray(std::max<qsizetype>(length - text.size(), 0), 'x');
    return text;
}

// A root array in the shape of a companion-app export: ids, titles, modes,
// times, and messages with role words and numeric time stamps.
QByteArray exportOf(int conversations, int messagesEach, int textLength)
{
    QByteArray json = "[\n";
    for (int s = 0; s < conversations; ++s) {
        json += "{\"session_id\":" + QByteArray::number(100000 + s)
                + ",\"title\":\"第 " + QByteArray::number(s) + " 章的讨论\",\"mode\":\""
                + (s % 3 ? "novel" : "tavern") + "\",\"created_at\":"
                + QByteArray::number(1714000000 + s * 60) + ",\"messages\":[";
        for (int m = 0; m < messagesEach; ++m) {
            json += (m ? ",{" : "{");
            json += QByteArray("\"role\":\"") + (m % 2 ? "assistant" : "user")
                    + "\",\"content\":\"" + messageText(s * messagesEach + m, textLength)
                    + "\",\"created_at\":" + QByteArray::number(1714000000000 + s * 60000 + m * 1000)
                    + "}";
        }
        json += s + 1 < conversations ? "]},\n" : "]}\n";
    }
    json += "]\n";
    return json;
}

class ExportFile
{
public:
    ExportFile(int conversations, qint64 targetBytes)
    {
        constexpr int messagesEach = 24;
        // A first guess at the text length, then one correction from the real size.
        int textLength = int(targetBytes / conversations / messagesEach);
        m_bytes = exportOf(conversations, messagesEach, textLength);
        textLength = int(textLength * double(targetBytes) / double(m_bytes.size()));
        m_bytes = exportOf(conversations, messagesEach, std::max(textLength, 10));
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

const ExportFile &fortyMegabytes()
{
    static const ExportFile file(kConversations, kTargetBytes);
    return file;
}

std::vector<double> rawMs;
// Milliseconds per parse, by number of conversations.
std::map<int, double> parseBySessionsMs;
std::vector<double> parseMs;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ReadRaw(benchmark::State &state)
{
    const ExportFile &file = fortyMegabytes();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile in(file.path());
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(bytes.constData());
        rawMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes().size());
}

void BM_ParseFile(benchmark::State &state)
{
    const ExportFile &file = fortyMegabytes();
    const QUrl url = QUrl::fromLocalFile(file.path());
    qint64 sessions = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const ImportResult result = SessionImporter::parse(url, {});
        parseMs.push_back(timer.nsecsElapsed() / 1e6);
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

// Same messages per conversation, more conversations.
void BM_ParseBytesBySessions(benchmark::State &state)
{
    const QByteArray bytes = exportOf(int(state.range(0)), 24, 300);
    if (!std::holds_alternative<ImportSummary>(SessionImporter::parse(bytes, {}, QStringLiteral("e.json"))))
        state.SkipWithError("the generated export does not import");
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const ImportResult result = SessionImporter::parse(bytes, {}, QStringLiteral("e.json"));
        benchmark::DoNotOptimize(&result);
    }
    parseBySessionsMs[int(state.range(0))] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseBytesBySessions)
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
    const bool measured = !rawMs.empty() && !parseMs.empty();
    if (measured) {
        std::printf("file %.1f MB: raw read %.1f ms, parse %.1f ms\n",
                    fortyMegabytes().bytes().size() / 1048576.0, median(rawMs), median(parseMs));
    }
    bench::reportFigure("import: parse of a 40 MB export / raw read",
                       measured ? median(parseMs) / median(rawMs) : NAN, "x", 10.0);
    const auto perSession = [](int count) {
        const auto known = parseBySessionsMs.find(count);
        return known == parseBySessionsMs.end() ? NAN : known->second / count;
    };
    // Linear in the conversations: the cost of one stays put as they grow.
    bench::reportFigure("import: per conversation, 1,600 / 100", perSession(1600) / perSession(100), "x", 1.3);
    return 0;
}
