// Makes a burst of changes through the real stores and quits at once, the
// way the app quits when its window closes right after a change: the
// conversations become the lists FIRST..LAST of the changing series one after
// the other, the settings' max tokens and a memory note follow along, and
// the event loop is left on its first turn.
// Usage: quit_saver FOLDER FIRST LAST

#include "ChangingSessionLists.h"

#include "platform/InMemoryKeychain.h"
#include "prompts/MemoryStore.h"
#include "records/Store.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>

using namespace korva;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
    MemoryStore memory(folder);
    const quint64 last = std::strtoull(argv[3], nullptr, 10);
    for (quint64 n = std::strtoull(argv[2], nullptr, 10); n <= last; ++n) {
        store.saveSessions(test::changingSessionList(n));
        AppSettings settings = AppSettings::makeDefault();
        settings.maxTokens = int(n);
        store.saveSettings(settings);
        MemoryItem note;
        note.title = QStringLiteral("第 %1 条").arg(n);
        memory.add(note);
    }
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
