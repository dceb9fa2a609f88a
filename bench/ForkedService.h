#pragma once

#include "FakeReply.h"

#include <QString>

#include <sys/types.h>

namespace korva::bench {

// The fake model service in a child process, so that what a benchmark
// measures of its own process (CPU, memory, frames) is the reader's alone.
// The child is this same program started with kServeArgument; it answers
// every request with the same reply until the parent goes away.
inline constexpr const char *kServeArgument = "--serve";

// The child's main: serves `reply` on 127.0.0.1 and prints its port.
int serveForever(int argc, char **argv, const test::FakeReply &reply);

class ForkedService
{
public:
    ForkedService();
    ~ForkedService();
    ForkedService(const ForkedService &) = delete;
    ForkedService &operator=(const ForkedService &) = delete;

    // "http://127.0.0.1:PORT", empty when the child did not start.
    const QString &baseUrl() const { return m_baseUrl; }

private:
    pid_t m_pid = -1;
    QString m_baseUrl;
};

} // namespace korva::bench
