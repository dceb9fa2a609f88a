// Saves the lists of the changing series through the real store, one after
// the other (each written before the next is handed in), until it is killed. Before and after each save it says which
// list it is on standard output ("begin N", "end N"), unbuffered, so that
// the parent knows which lists may be on disk when the kill lands.
// Usage: crash_saver FOLDER FIRST_NUMBER

#include "ChangingSessionLists.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

void say(const char *what, quint64 n)
{
    const QByteArray line = QByteArray(what) + ' ' + QByteArray::number(n) + '\n';
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    korva::Store store(std::make_shared<korva::platform::InMemoryKeychain>(),
                       QString::fromLocal8Bit(argv[1]));
    for (quint64 n = std::strtoull(argv[2], nullptr, 10);; ++n) {
        const QList<korva::Session> sessions = korva::test::changingSessionList(n);
        say("begin", n);
        store.saveSessions(sessions);
        store.waitForSaves();
        say("end", n);
    }
}
