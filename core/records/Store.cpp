#include "records/Store.h"

#include "records/RecordsJson.h"
#include "records/SessionsFile.h"

#include "platform/AppFolder.h"
#include "platform/KeyMask.h"
#include "platform/LeftoverTemporaries.h"
#include "platform/StoreFile.h"
#include "platform/WriteFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <system_error>

namespace korva {

Store::Store(std::shared_ptr<platform::Keychain> keychain, const std::optional<QString> &folder,
             QObject *parent)
    : QObject(parent)
    , m_folder(platform::prepareAppFolder(folder))
    , m_keychain(std::move(keychain))
    , m_sessionsBackup(QDir(m_folder).filePath(sessionsFileName()))
{
    // Temporaries of writes cut short by a crash, of every store in the app
    // folder. One touched within the last second may belong to a write still
    // in progress and stays.
    platform::removeLeftoverTemporaries(m_folder, QDateTime::currentDateTime().addSecs(-1));
    connect(&m_saver, &platform::Saver::saved, this, &Store::saved);
    connect(&m_saver, &platform::Saver::failed, this, &Store::saveFailed);
    readAPIKey(std::nullopt);
}

Store::~Store()
{
    // A prefetch held back would keep its thread, and this, waiting.
    releasePrefetchedRest();
}

void Store::waitForSaves() const
{
    m_saver.waitUntilIdle();
}

Store &Store::shared()
{
    static Store store(platform::systemKeychain());
    return store;
}

QString Store::keychainService() const
{
    return m_keychain->service();
}

namespace {

// The first conversation alone, from heads of the file of growing size until
// one holds all of it; a first conversation of more than a few megabytes
// waits for the whole file instead.
struct FileHeadRead
{
    std::optional<Session> first;
    bool sawWholeFile = false; // or there is no file to read
};

FileHeadRead readFirstSession(const QString &path)
{
    constexpr qint64 firstHeadBytes = 64 * 1024;
    constexpr qint64 lastHeadBytes = 4 * 1024 * 1024;
    FileHeadRead read;
    for (qint64 bytes = firstHeadBytes; bytes <= lastHeadBytes; bytes *= 8) {
        const platform::StoreFileHead head = platform::readStoreFileHead(path, bytes);
        read.sawWholeFile = head.bytes.isEmpty() || head.wholeFile;
        read.first = firstSessionFromJsonHead(head.bytes);
        if (read.first || read.sawWholeFile)
            break;
    }
    return read;
}

} // namespace

void Store::prefetchSessions(RestOfPrefetch rest)
{
    const std::lock_guard lock(m_prefetchLock);
    if (m_prefetch.valid())
        return;
    const QString path = QDir(m_folder).filePath(sessionsFileName());
    auto first = std::make_shared<std::promise<std::optional<Session>>>();
    try {
        std::shared_future<std::optional<Session>> firstRead = first->get_future().share();
        m_restRelease = std::promise<void>();
        m_restReleased = false;
        std::shared_future<void> released = m_restRelease.get_future().share();
        if (rest == RestOfPrefetch::readAtOnce) {
            m_restRelease.set_value();
            m_restReleased = true;
        }
        m_prefetch = std::async(std::launch::async, [this, path, first, released] {
            // Stamped before reading: a save in between makes the stamp old,
            // so the result is not taken.
            Prefetched prefetched{platform::FileStamp::of(path), {}};
            FileHeadRead head;
            try {
                head = readFirstSession(path);
            } catch (const std::exception &) {
                // The whole read decides.
            }
            first->set_value(head.first);
            // A short file is read whole at once: nothing to hold back.
            if (!head.sawWholeFile)
                released.wait();
            prefetched.sessions = readSessions();
            return prefetched;
        });
        m_prefetchedFirst = std::move(firstRead);
    } catch (const std::system_error &) {
        // No thread: the next load reads the file itself.
    }
}

void Store::releasePrefetchedRest() const
{
    const std::lock_guard lock(m_prefetchLock);
    // The read may have been handed to a waiting load already.
    if (!m_restReleased) {
        m_restReleased = true;
        m_restRelease.set_value();
    }
}

bool Store::hasPrefetchedSessions() const
{
    const std::lock_guard lock(m_prefetchLock);
    return m_prefetch.valid() && m_prefetch.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<Session> Store::prefetchedFirstSession() const
{
    std::shared_future<std::optional<Session>> first;
    {
        const std::lock_guard lock(m_prefetchLock);
        first = m_prefetchedFirst;
    }
    if (!first.valid())
        return std::nullopt;
    try {
        return first.get();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool Store::hasPrefetchedFirstSession() const
{
    {
        const std::lock_guard lock(m_prefetchLock);
        if (!m_prefetchedFirst.valid()
            || m_prefetchedFirst.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
    }
    return prefetchedFirstSession().has_value();
}

QList<Session> Store::loadSessions() const
{
    releasePrefetchedRest();
    return takePrefetchedSessions();
}

QList<Session> Store::loadSessionsOnceReleased() const
{
    return takePrefetchedSessions();
}

QList<Session> Store::takePrefetchedSessions() const
{
    // A prefetched list is taken only if no save came after it.
    platform::Saver::waitForSavesOf(QDir(m_folder).filePath(sessionsFileName()));
    std::future<Prefetched> prefetch;
    {
        const std::lock_guard lock(m_prefetchLock);
        prefetch = std::move(m_prefetch);
        m_prefetchedFirst = {};
    }
    if (prefetch.valid()) {
        try {
            Prefetched prefetched = prefetch.get();
            if (prefetched.stamp == platform::FileStamp::of(QDir(m_folder).filePath(sessionsFileName())))
                return std::move(prefetched.sessions);
        } catch (const std::exception &) {
            // Read again below.
        }
    }
    return readSessions();
}

QList<Session> Store::readSessions() const
{
    const auto sessions = platform::loadStoreFile(
        QDir(m_folder).filePath(sessionsFileName()),
        [](QByteArray &bytes) -> std::optional<QList<Session>> {
            try {
                return takeSessionsFromJson(bytes);
            } catch (const std::exception &) {
                return std::nullopt;
            }
        },
        platform::StoreFileLayout::stripped);
    return sessions.value_or(QList<Session>());
}

void Store::saveSessions(const QList<Session> &sessions)
{
    const QString path = QDir(m_folder).filePath(sessionsFileName());
    m_saver.submit(path, [this, path, sessions]() -> QString {
        m_sessionsBackup.beforeSave();
        keepFolder();
        return writeSessionsFile(path, sessions);
    });
}

AppSettings Store::loadSettings() const
{
    const auto settings = platform::loadStoreFile(QDir(m_folder).filePath(settingsFileName()),
                                                  [](const QByteArray &bytes) -> std::optional<AppSettings> {
                                                      try {
                                                          return appSettingsFromJson(bytes);
                                                      } catch (const std::exception &) {
                                                          return std::nullopt;
                                                      }
                                                  });
    return settings ? *settings : AppSettings::makeDefault();
}

void Store::saveSettings(const AppSettings &settings)
{
    const QString path = QDir(m_folder).filePath(settingsFileName());
    m_saver.submit(path, [this, path, settings]() -> QString {
        QByteArray bytes;
        try {
            bytes = appSettingsToJson(settings, json::Style::compact);
        } catch (const std::exception &) {
            return platform::encodeFailure(path);
        }
        return write(path, {QByteArrayView(bytes)});
    });
}

QString Store::write(const QString &path, const QList<QByteArrayView> &pieces) const
{
    keepFolder();
    return platform::writeFileOrSayWhy(path, pieces);
}

void Store::keepFolder() const
{
    // The folder may have been removed since the store was made.
    if (!QFileInfo(m_folder).isDir())
        platform::makePrivateFolder(m_folder);
}

// Reads the key into memory. A read that fails keeps `fallback`, what the
// keychain is believed to hold.
void Store::readAPIKey(std::optional<QString> fallback)
{
    ++m_keyJobs;
    m_keychain->read(apiKeyAccount(), this, [this, fallback](const platform::KeychainOutcome &outcome) {
        noteKeychain(outcome);
        m_apiKey = outcome.succeeded() ? outcome.value : fallback;
        --m_keyJobs;
        emit apiKeyChanged();
    });
}

void Store::setAPIKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    const std::optional<QString> stored = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    ++m_keyJobs;
    emit apiKeyChanged();
    const auto written = [this, stored](const platform::KeychainOutcome &outcome) {
        noteKeychain(outcome);
        --m_keyJobs;
        if (outcome.succeeded())
            readAPIKey(stored);
        else
            emit apiKeyChanged();
        emit apiKeyWritten(outcome.succeeded(), outcome.problem);
    };
    if (stored)
        m_keychain->write(apiKeyAccount(), *stored, this, written);
    else
        m_keychain->remove(apiKeyAccount(), this, written);
}

QString Store::maskedAPIKey() const
{
    return platform::maskedKey(m_apiKey);
}

// A job that went through shows the keychain can keep keys; one that failed
// shows it cannot, and why. A dismissed prompt says nothing about that.
void Store::noteKeychain(const platform::KeychainOutcome &outcome)
{
    if (outcome.result == platform::KeychainOutcome::Result::cancelled)
        return;
    m_availability = {outcome.succeeded(), outcome.succeeded() ? QString() : outcome.problem};
}

} // namespace korva
