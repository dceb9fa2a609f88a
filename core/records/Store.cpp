#include "records/Store.h"

#include "records/RecordsJson.h"

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/KeyMask.h"
#include "platform/StoreFile.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace korva {

Store::Store(std::shared_ptr<platform::Keychain> keychain, const std::optional<QString> &folder,
             QObject *parent)
    : QObject(parent), m_folder(platform::prepareAppFolder(folder)), m_keychain(std::move(keychain))
{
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

QList<Session> Store::loadSessions() const
{
    const auto sessions = platform::loadStoreFile(
        QDir(m_folder).filePath(sessionsFileName()),
        [](const QByteArray &bytes) -> std::optional<QList<Session>> {
            try {
                return sessionsFromJson(bytes);
            } catch (const std::exception &) {
                return std::nullopt;
            }
        });
    return sessions.value_or(QList<Session>());
}

void Store::saveSessions(const QList<Session> &sessions)
{
    QByteArray bytes;
    try {
        bytes = sessionsToJson(sessions, json::Style::pretty);
    } catch (const std::exception &) {
        return;
    }
    write(sessionsFileName(), bytes);
}

AppSettings Store::loadSettings() const
{
    const auto settings = platform::loadStoreFile(
        QDir(m_folder).filePath(settingsFileName()),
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
    QByteArray bytes;
    try {
        bytes = appSettingsToJson(settings, json::Style::compact);
    } catch (const std::exception &) {
        return;
    }
    write(settingsFileName(), bytes);
}

void Store::write(const QString &fileName, const QByteArray &bytes)
{
    const QString path = QDir(m_folder).filePath(fileName);
    m_queue.run([&] {
        // The folder may have been removed since the store was made.
        if (!QFileInfo(m_folder).isDir())
            platform::makePrivateFolder(m_folder);
        platform::writeFileAtomically(path, bytes);
    });
}

std::optional<QString> Store::apiKey() const
{
    return m_keychain->read(apiKeyAccount());
}

void Store::setAPIKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        m_keychain->remove(apiKeyAccount());
    else
        m_keychain->write(apiKeyAccount(), trimmed);
}

QString Store::maskedAPIKey() const
{
    return platform::maskedKey(apiKey());
}

platform::KeychainAvailability Store::keychainAvailability() const
{
    return m_keychain->availability();
}

} // namespace korva
