#pragma once

#include "records/AppSettings.h"
#include "records/Session.h"

#include "platform/DailyBackup.h"
#include "platform/FileStamp.h"
#include "platform/Keychain.h"
#include "platform/Saver.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace korva {

// The user's conversations ("sessions.json") and settings ("settings.json")
// in the app folder, and the default API key in the keychain. Files are not
// cached: every load reads the file, every save rewrites it whole. A file
// that is missing or damaged loads as no sessions or the default settings
// (a damaged one is kept aside first, see StoreProblems). Saves take a
// snapshot and return at once: the store's saver encodes and writes it on
// its own thread, only the newest of piled-up saves of a file, and reports
// with `saved` / `saveFailed`; a failed write leaves the old file as it was.
// A load sees every save handed in before it, and destroying the store
// waits for the last one. Before the first save of each local day the
// conversations as they stood are copied to "backups/sessions-yyyyMMdd.json"
// (the newest 7 are kept).
//
// The default key is read from the keychain when the store is made and again
// after every change of it, and kept in memory: nothing waits for the
// keychain, which may first ask the person to unlock it.
class Store : public QObject
{
    Q_OBJECT
public:
    // folder: the app folder as it stands; the default app folder otherwise.
    explicit Store(std::shared_ptr<platform::Keychain> keychain,
                   const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);
    // Waits for the last save handed in, and for a prefetch to end.
    ~Store() override;

    // Over the default app folder and the system keychain, made on first use.
    static Store &shared();

    const QString &folder() const { return m_folder; }
    QString keychainService() const;

    QList<Session> loadSessions() const;
    // The same, but a prefetch held back is waited for, not released: the
    // read of the rest after a start that showed the first conversation,
    // on a thread of its own.
    QList<Session> loadSessionsOnceReleased() const;
    // Starts reading the conversations on another thread, for the app's
    // start, where the window is built meanwhile: the first conversation
    // alone from the file's first bytes, then the whole file, at once or
    // once released (the app's start lets the window draw its first frame
    // before the long read; loadSessions() releases it too; a file short
    // enough to be read whole for the first conversation is not held). The next
    // loadSessions() takes what was read if the file has not changed since.
    enum class RestOfPrefetch {
        readAtOnce,
        waitForRelease
    };
    void prefetchSessions(RestOfPrefetch rest = RestOfPrefetch::readAtOnce);
    void releasePrefetchedRest() const;
    // Whether the prefetch has finished, so loadSessions() returns at once.
    bool hasPrefetchedSessions() const;
    // The first conversation of the file as the prefetch read it ahead of
    // the rest (the one a start shows), waiting for that small read only;
    // whether it is there already. Nothing without a prefetch, once
    // loadSessions() has taken it, or when the file's first bytes hold no
    // readable conversation (its full read then decides).
    std::optional<Session> prefetchedFirstSession() const;
    bool hasPrefetchedFirstSession() const;
    // Safe from any thread; saves of one store never overlap.
    void saveSessions(const QList<Session> &sessions);

    AppSettings loadSettings() const;
    void saveSettings(const AppSettings &settings);
    // Blocks until every save handed in so far is written (or has failed).
    void waitForSaves() const;

    // The default key as last read; nothing while there is none or until
    // the first read has ended.
    std::optional<QString> apiKey() const { return m_apiKey; }
    // Whether apiKey() says what the keychain holds: false until the first
    // read has ended and while a change is on its way.
    bool isAPIKeyKnown() const { return m_keyJobs == 0; }
    // Trimmed; a blank key deletes the stored one. Ends with apiKeyWritten.
    void setAPIKey(const QString &key);
    QString maskedAPIKey() const;
    // Whether keys can be kept at all, and if not, why (for the settings
    // screen), as the last keychain job found out.
    platform::KeychainAvailability keychainAvailability() const { return m_availability; }

    static QString sessionsFileName() { return QStringLiteral("sessions.json"); }
    static QString settingsFileName() { return QStringLiteral("settings.json"); }
    static QString apiKeyAccount() { return QStringLiteral("api-key"); }

signals:
    // A save of the file at `path` has ended: written, or not (why, in
    // Chinese). Saves that piled up end with the newest one only.
    void saved(const QString &path);
    void saveFailed(const QString &path, const QString &reason);
    // apiKey(), isAPIKeyKnown() or keychainAvailability() changed.
    void apiKeyChanged();
    // A change of the key has ended: stored, or not (cancelled or failed,
    // `problem` says why in Chinese).
    void apiKeyWritten(bool stored, const QString &problem);

private:
    // On the saver's thread: "" once written, else why not.
    QString write(const QString &path, const QList<QByteArrayView> &pieces) const;
    // Makes the folder again if it has gone since the store was made.
    void keepFolder() const;
    void readAPIKey(std::optional<QString> fallback);
    void noteKeychain(const platform::KeychainOutcome &outcome);

    struct Prefetched
    {
        std::optional<platform::FileStamp> stamp;
        QList<Session> sessions;
    };
    QList<Session> readSessions() const;
    QList<Session> takePrefetchedSessions() const;

    const QString m_folder;
    const std::shared_ptr<platform::Keychain> m_keychain;
    platform::DailyBackup m_sessionsBackup; // used on the saver's thread only
    mutable std::mutex m_prefetchLock;
    mutable std::future<Prefetched> m_prefetch;
    mutable std::shared_future<std::optional<Session>> m_prefetchedFirst;
    mutable std::promise<void> m_restRelease;
    mutable bool m_restReleased = false;

    std::optional<QString> m_apiKey;
    int m_keyJobs = 0; // reads and changes of the key on their way
    platform::KeychainAvailability m_availability{true, {}};
    // Declared last: destroyed first, after its last job, while everything
    // a job uses is still there.
    platform::Saver m_saver{QStringLiteral("korva.store")};
};

} // namespace korva
