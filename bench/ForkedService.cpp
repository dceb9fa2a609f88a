#include "ForkedService.h"

#include "FakeModelServer.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korva::bench {

int serveForever(int argc, char **argv, const test::FakeReply &reply)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    test::FakeModelServer server;
    QObject::connect(&server, &test::FakeModelServer::requestReceived, &server,
                     [&] { server.enqueue(reply); });
    std::printf("%d\n", int(server.port()));
    std::fflush(stdout);
    return app.exec();
}

ForkedService::ForkedService()
{
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        ::execl(self.constData(), self.constData(), kServeArgument, nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    QByteArray line;
    char byte = 0;
    while (::read(ends[0], &byte, 1) == 1 && byte != '\n')
        line.append(byte);
    ::close(ends[0]);
    if (line.toInt() > 0)
        m_baseUrl = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line);
}

ForkedService::~ForkedService()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

} // namespace korva::bench
