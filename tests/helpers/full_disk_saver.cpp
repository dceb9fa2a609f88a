// Runs the stores on a "full disk": every file it writes may grow to LIMIT
// bytes only (RLIMIT_FSIZE, with SIGXFSZ ignored, so writes fail with EFBIG
// as on a full disk). It saves conversations, settings, a memory note and a
// usage record over and over, then says which saves it knows to have
// failed, what it still holds and what the files give back, and exits
// normally.
// Usage: full_disk_saver FOLDER LIMIT ROUNDS

#include "ChangingSessionLists.h"
#include "FileSizeLimit.h"

#include "platform/InMemoryKeychain.h"
#include "platform/StoreProblems.h"
#include "prompts/MemoryStore.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

#include <cstdlib>
#include <memory>

using namespace korva;

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int rounds = std::atoi(argv[3]);
    Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
    MemoryStore memory(folder);
    UsageStore usage(folder);
    QTextStream out(stdout);

    const qsizetype notesBefore = memory.items().size();
    {
        FileSizeLimit full(rlim_t(std::strtoull(argv[2], nullptr, 10)));
        for (int round = 0; round < rounds; ++round) {
            store.saveSessions(test::changingSessionList(quint64(1000 + round)));
            AppSettings settings = store.loadSettings();
            settings.maxTokens = 100 + round;
            store.saveSettings(settings);
            MemoryItem note;
            note.title = QStringLiteral("第 %1 条").arg(round);
            note.content = QString(200, QChar(u'满'));
            memory.add(note);
            usage.record(std::nullopt, QStringLiteral("deepseek-chat"), QStringLiteral("DeepSeek"), {},
                         QString(300, QChar(u'字')), QDateTime::currentDateTimeUtc());
        }
        // The saves run on the stores' own threads: all of them meet the
        // full disk.
        store.waitForSaves();
        memory.waitForSaves();
        usage.waitForSaves();
    }
    // Every failure is noted, for the person to be told.
    QStringList failed;
    for (const auto &save : platform::StoreProblems::instance().failedSaves())
        failed.append(save.reason);
    failed.sort();
    out << "failed saves " << failed.join(QStringLiteral(" ")) << '\n';
    // The app goes on with what it holds in memory; the files still give
    // back what was there before.
    out << "notes kept in memory " << (memory.items().size() - notesBefore) << '\n';
    out << "sessions on disk " << test::changingSessionListNumber(store.loadSessions()) << '\n';
    out << "max tokens on disk " << store.loadSettings().maxTokens << '\n';
    out << "notes on disk " << MemoryStore(folder).items().size() << '\n';
    out << "usage on disk " << UsageStore(folder).records().size() << '\n';
    return 0;
}
