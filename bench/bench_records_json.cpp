// Loading and saving a large conversation history: 1,000 conversations of
// 50 messages, each about 300 mixed Chinese and ASCII characters (~30 MB),
// against plain reads and writes of the same bytes.

#include "platform/json/JsonDocument.h"
#include "records/RecordsJson.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace korva;

namespace {

QString mixedText(QRandomGenerator &random, int characters)
{
    static const QString chinese = QStringLiteral(
        "春眠不觉晓处处闻啼鸟夜来风雨声花落知多少他推开门走进雨里手上还握着那把旧伞，"
        "我们应该先把结构理清楚，再谈细节。这一段写得很好“但是”节奏太慢了！");
    static const QString ascii = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. \"Quoted\" text, tabs\tand\nnew lines. ");
    QString text;
    text.reserve(characters);
    while (text.size() < characters) {
        // About a quarter Chinese by characters: ~30 MB for the whole history.
        const QString &source = random.bounded(4) == 0 ? chinese : ascii;
        const int start = int(random.bounded(source.size() - 20));
        text += QStringView(source).mid(start, 5 + int(random.bounded(15)));
    }
    text.truncate(characters);
    return text;
}

const QList<Session> &history()
{
    static const QList<Session> sessions = [] {
        QRandomGenerator random(42);
        QList<Session> list;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        for (int s = 0; s < 1000; ++s) {
            QList<Message> messages;
            for (int m = 0; m < 50; ++m) {
                messages.append(Message(QUuid::createUuid(), m % 2 ? Role::assistant : Role::user,
                                        mixedText(random, 300), start.addSecs(s * 3600 + m * 30),
                                        m % 10 == 9 ? std::optional(mixedText(random, 100)) : std::nullopt,
                                        {}));
            }
            list.append(Session(QUuid::createUuid(), mixedText(random, 18), messages,
                                allCases<WritingMode>()[s % 4], start.addSecs(s * 3600),
                                start.addSecs(s * 3600)));
        }
        return list;
    }();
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

#define KORVA_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15) \
        ->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true)

KORVA_BENCHMARK(rawRead);
KORVA_BENCHMARK(parseOnly);
KORVA_BENCHMARK(decodeOnly);
KORVA_BENCHMARK(load);
KORVA_BENCHMARK(rawWrite);
KORVA_BENCHMARK(encode);
KORVA_BENCHMARK(save);

BENCHMARK_MAIN();
