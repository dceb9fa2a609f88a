// A 100,000-piece answer (2 characters a piece, each piece its own HTTP
// chunk) streamed over loopback from the fake model service, read once by
// ApiClient::stream and once by `curl -N` into /dev/null, the floor of what
// reading that stream costs. The service runs in a child process (this
// program with --serve), so the CPU time measured here, user and system
// time by getrusage, is the reader's alone: this process's own for the
// client, the child's (wait4) for curl. Runs alternate between the two.
// Prints the CPU per piece of each and their ratio (bar: 3 x). With
// --client-once it reads the stream once with ApiClient only, for counting
// the reader's system calls (strace -f -ff).
#include "BenchFigure.h"
#include "FakeReply.h"
#include "ForkedService.h"

#include "client/ApiClient.h"
#include "client/NetworkAccess.h"
#include "records/AppSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korva;
using korva::test::FakeReply;

namespace {

constexpr int kPieces = 100'000;
constexpr int kRuns = 5;
constexpr int kTimeoutMs = 120'000;

// ---- the child: the service ----

FakeReply hundredThousandPieces()
{
    static const QStringList pieces = {QStringLiteral("秋天"), QStringLiteral("的梧"), QStringLiteral("桐叶"),
                                       QStringLiteral("落下"), QStringLiteral("来，")};
    FakeReply reply = FakeReply::eventStream();
    for (int i = 0; i < kPieces; ++i)
        reply.chunk(FakeReply::contentEvent(pieces[i % pieces.size()]));
    return reply.chunk(FakeReply::doneEvent());
}

// ---- the parent: the readers ----

struct Reading
{
    bool complete = false;
    double cpuSeconds = NAN;
    double wallSeconds = NAN;
};

double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double cpuSeconds(const rusage &usage)
{
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

Reading readWithApiClient(const QString &baseUrl)
{
    AppSettings settings = AppSettings::makeDefault();
    settings.provider.baseURL = baseUrl;
    settings.provider.model = QStringLiteral("bench-model");
    const ApiClient client(settings, QStringLiteral("sk-bench-0000000001"), sharedNetworkAccess());
    Message question;
    question.text = QStringLiteral("写一段秋天");

    qsizetype characters = 0;
    QEventLoop loop;
    QElapsedTimer wall;
    const double cpuBefore = ownCpuSeconds();
    wall.start();
    std::unique_ptr<ChatCall> call(client.stream({question}, WritingMode::normal,
                                                 [&](const QString &piece) { characters += piece.size(); }));
    QObject::connect(call.get(), &ApiCall::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    Reading reading;
    reading.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    reading.cpuSeconds = ownCpuSeconds() - cpuBefore;
    reading.complete = call->succeeded() && characters == 2 * kPieces;
    if (!reading.complete)
        std::printf("ApiClient: %lld characters, %s\n", static_cast<long long>(characters),
                    call->error() ? qPrintable(call->error()->description()) : "no error");
    return reading;
}

Reading readWithCurl(const QString &baseUrl)
{
    const QByteArray url = (baseUrl + QStringLiteral("/chat/completions")).toUtf8();
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::execlp("curl", "curl", "-N", "-s", "-f", "-o", "/dev/null", "-H", "Content-Type: application/json",
                 "-H", "Authorization: Bearer sk-bench-0000000001", "--data",
                 "{\"model\":\"bench-model\",\"stream\":true,\"messages\":[]}", url.constData(), nullptr);
        ::_exit(127);
    }
    Reading reading;
    if (pid < 0)
        return reading;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    reading.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    reading.cpuSeconds = cpuSeconds(usage);
    reading.complete = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!reading.complete)
        std::printf("curl failed (status %d)\n", status);
    return reading;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bench::ForkedService service;
    if (service.baseUrl().isEmpty()) {
        std::printf("the service did not start\n");
        return 1;
    }
    // A first read of each warms the connection, the caches and the service.
    readWithApiClient(service.baseUrl());
    readWithCurl(service.baseUrl());

    std::vector<double> clientCpu, curlCpu;
    for (int run = 0; run < kRuns; ++run) {
        const Reading client = readWithApiClient(service.baseUrl());
        const Reading curl = readWithCurl(service.baseUrl());
        std::printf("run %d: ApiClient %.3f s CPU (%.3f s wall), curl %.3f s CPU (%.3f s wall)\n", run + 1,
                    client.cpuSeconds, client.wallSeconds, curl.cpuSeconds, curl.wallSeconds);
        std::fflush(stdout);
        if (client.complete)
            clientCpu.push_back(client.cpuSeconds);
        if (curl.complete)
            curlCpu.push_back(curl.cpuSeconds);
    }
    const double perPiece = 1e6 / kPieces;
    const double clientMedian = median(clientCpu);
    const double curlMedian = median(curlCpu);
    bench::reportFigure("socket stream: CPU per piece, ApiClient::stream", clientMedian * perPiece, "us");
    bench::reportFigure("socket stream: CPU per piece, curl -N", curlMedian * perPiece, "us");
    bench::reportFigure("socket stream: ApiClient::stream / curl -N", clientMedian / curlMedian, "x", 3.0);
    benchmark::Shutdown();
    return 0;
}

int readOnce(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::ForkedService service;
    if (service.baseUrl().isEmpty())
        return 1;
    const Reading client = readWithApiClient(service.baseUrl());
    std::printf("ApiClient %.3f s CPU (%.3f s wall)\n", client.cpuSeconds, client.wallSeconds);
    return client.complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], bench::kServeArgument) == 0)
        return bench::serveForever(argc, argv, hundredThousandPieces());
    if (argc > 1 && qstrcmp(argv[1], "--client-once") == 0)
        return readOnce(argc, argv);
    return measure(argc, argv);
}
