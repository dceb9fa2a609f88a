// loadSessions and saveSessions against reading and writing the same bytes
// raw, on a generated history of 1,000 conversations of 50 messages each
// (about 30 MB as "sessions.json"). Each step is timed back to back with its
// raw counterpart; the medians and their ratios are printed at the end.
#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;

namespace {

constexpr int kSessions = 1000;
constexpr int kMessagesPerSession = 50;
constexpr int kCharactersPerMessage = 300;

QString mixedText(QRandomGenerator &random)
{
    static const QString hanzi = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严龙飞");
    static const char *words[] = {"the", "model", "API", "token", "stream", "JSON", "Korva", "prompt",
                                  "2025", "OK", "deep", "search", "v2", "chat", "file"};
    QString text;
    text.reserve(kCharactersPerMessage + 16);
    while (text.size() < kCharactersPerMessage) {
        if (random.bounded(5) < 3) {
            text += QLatin1String(words[random.bounded(int(std::size(words)))]);
            text += QLatin1Char(random.bounded(8) == 0 ? '\n' : ' ');
        } else {
            for (int i = random.bounded(2, 7); i > 0; --i)
                text += hanzi.at(random.bounded(int(hanzi.size())));
            text += random.bounded(4) == 0 ? QStringLiteral("，") : QStringLiteral("。");
        }
    }
    return text;
}

QList<Session> generatedHistory()
{
    QRandomGenerator random(20250314);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2025-01-01T08:00:00Z"), Qt::ISODate);
    QList<Session> sessions;
    sessions.reserve(kSessions);
    for (int s = 0; s < kSessions; ++s) {
        const QDateTime created = start.addSecs(qint64(s) * 3600);
        QList<Message> messages;
        messages.reserve(kMessagesPerSession);
        for (int m = 0; m < kMessagesPerSession; ++m) {
            const bool fromUser = m % 2 == 0;
            messages.append(Message(QUuid::createUuid(), fromUser ? Role::user : Role::assistant,
                                    mixedText(random), created.addSecs(m * 30),
                                    std::nullopt, {}));
        }
        Session session(QUuid::createUuid(), QString(), messages, allCases<WritingMode>().at(s % 4),
                        created, created);
        session.retitleFromFirstMessage();
        sessions.append(session);
    }
    return sessions;
}

struct Setup
{
    QTemporaryDir root;
    Store store{std::make_shared<platform::InMemoryKeychain>(), root.filePath(QStringLiteral("Korva"))};
    QList<Session> sessions = generatedHistory();
    QString sessionsPath = QDir(store.folder()).filePath(QStringLiteral("sessions.json"));
    QByteArray bytes;
    QString rawPath = QDir(store.folder()).filePath(QStringLiteral("raw.json"));

    Setup()
    {
        store.saveSessions(sessions);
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
    struct stat info {};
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
    compare(state, "loadSessions / raw read", readRaw, [&] {
        const QList<Session> sessions = setup().store.loadSessions();
        count = sessions.size();
        benchmark::DoNotOptimize(sessions.constData());
    });
    if (count != kSessions)
        state.SkipWithError("the history did not load");
}

void saveSessions(benchmark::State &state)
{
    compare(state, "saveSessions / raw write", writeRaw,
            [] { setup().store.saveSessions(setup().sessions); });
}

} // namespace

BENCHMARK(loadSessions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(saveSessions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("sessions.json: %d conversations x %d messages, %.1f MB\n", kSessions,
                kMessagesPerSession, double(setup().bytes.size()) / (1024.0 * 1024.0));
    benchmark::RunSpecifiedBenchmarks();
    for (const auto &[name, c] : comparisons)
        std::printf("%s: %.2f x (bar: 3 x), median %.1f ms vs %.1f ms\n", name.c_str(),
                    c.raw > 0 ? c.ours / c.raw : 0.0, c.ours, c.raw);
    benchmark::Shutdown();
    return 0;
}
