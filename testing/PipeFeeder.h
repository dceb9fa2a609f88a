#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace korva::test {

// Writes `bytes` into the named pipe at `path` as soon as someone opens it
// for reading, until it is destroyed. A reader that would wait on the pipe
// for good gets them instead, so a test of such a reader fails rather than
// hangs.
class PipeFeeder
{
public:
    PipeFeeder(const QString &path, const QByteArray &bytes)
        : m_thread([this, path = QFile::encodeName(path), bytes] {
            // A reader that closes early must not end the whole test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            while (!m_stop) {
                // Without a reader this open fails at once instead of waiting.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t written
                        = ::write(fd, bytes.constData(), size_t(bytes.size()));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    { }

    PipeFeeder(const PipeFeeder &) = delete;
    PipeFeeder &operator=(const PipeFeeder &) = delete;

    ~PipeFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace korva::test
