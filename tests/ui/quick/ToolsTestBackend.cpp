#include "ToolsTestBackend.h"

#include "AppModelWorld.h"
#include "FileShare.h"
#include "GeneratedExports.h"
#include "ProviderStore.h"

#include "platform/UuidText.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QQmlEngine>

namespace korva::test {

ToolsTestBackend::ToolsTestBackend(QObject *parent)
    : QObject(parent)
{
    // Folders the screens open are noted here instead of in a file manager.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpenedUrl");
}

ToolsTestBackend::~ToolsTestBackend()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QObject *ToolsTestBackend::newModel(const QVariantMap &options)
{
    const QString folder = m_scratch.filePath(QStringLiteral("app-%1").arg(++m_folders));
    QDir().mkpath(folder);
    auto world = std::make_unique<AppModelWorld>(folder, &m_network);

    QList<Session> sessions;
    for (const QVariant &entry : options.value(QStringLiteral("sessions")).toList()) {
        const QVariantMap map = entry.toMap();
        Session session = Session::makeNew(WritingMode::expert);
        session.title = map.value(QStringLiteral("title")).toString();
        const int messages = map.value(QStringLiteral("messages")).toInt();
        for (int i = 0; i < messages; ++i) {
            session.messages << Message(QUuid::createUuid(), i % 2 ? Role::assistant : Role::user,
                                        QStringLiteral("第 %1 条").arg(i + 1),
                                        QDateTime::currentDateTimeUtc(), std::nullopt, {});
        }
        sessions << session;
    }
    world->store.saveSessions(sessions);
    if (options.contains(QStringLiteral("legacyKey")))
        world->store.setAPIKey(options.value(QStringLiteral("legacyKey")).toString());

    for (const QString &name : options.value(QStringLiteral("channels")).toStringList()) {
        world->providers.add(name, QStringLiteral("https://example.invalid/v1"), QStringLiteral("chat-model"),
                             ProviderKind::openaiCompatible);
    }
    if (!options.value(QStringLiteral("empty")).toBool())
        world->model.bootstrap();
    world->settleKeys();

    QObject *model = &world->model;
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    m_worlds.push_back(std::move(world));
    return model;
}

QString ToolsTestBackend::storedKey(const QString &providerId) const
{
    const auto id = platform::parseUuidText(providerId);
    if (m_worlds.empty() || !id)
        return QStringLiteral("<none>");
    return m_worlds.back()->keychain->item(ProviderKeychain::account(*id)).value_or(QStringLiteral("<none>"));
}

void ToolsTestBackend::storeKey(const QString &providerId, const QString &key)
{
    if (m_worlds.empty())
        return;
    m_worlds.back()->providers.keychain()->setKey(key, providerId);
    m_worlds.back()->settleKeys();
}

void ToolsTestBackend::refuseNextKeychainJob(const QString &problem)
{
    if (!m_worlds.empty())
        m_worlds.back()->keychain->refuseNextJob(platform::KeychainOutcome::Result::cancelled, problem);
}

QVariantList ToolsTestBackend::storedChannels() const
{
    QVariantList channels;
    if (m_worlds.empty())
        return channels;
    // As the file holds them, not as the screen's store remembers them.
    ProviderStore reread(m_worlds.back()->keychain, m_worlds.back()->folder);
    for (const Provider &channel : reread.providers()) {
        channels << QVariantMap{
            {QStringLiteral("id"), platform::uuidText(channel.id)}, {QStringLiteral("name"), channel.name},
            {QStringLiteral("baseURL"), channel.baseURL},           {QStringLiteral("model"), channel.model},
            {QStringLiteral("kind"), rawValue(channel.kind)},
        };
    }
    return channels;
}

QString ToolsTestBackend::currentChannelId() const
{
    return m_worlds.empty() ? QString() : m_worlds.back()->providers.currentIdText();
}

void ToolsTestBackend::recordUsage(int daysAgo, qint64 promptTokens, qint64 completionTokens, bool elsewhere)
{
    if (m_worlds.empty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime at = daysAgo == 0 ? now : QDateTime(now.date().addDays(-daysAgo), QTime(12, 0));
    const UsageRecord record(QUuid::createUuid(), std::nullopt, QStringLiteral("chat-model"),
                             QStringLiteral("测试通道"), promptTokens, completionTokens, at.toUTC());
    if (elsewhere) {
        UsageStore other(m_worlds.back()->folder);
        other.append(record);
    } else {
        m_worlds.back()->usage.append(record);
    }
}

QUrl ToolsTestBackend::writeImportFile(const QString &name, int count)
{
    QJsonArray sessions;
    for (int i = 1; i <= count; ++i) {
        sessions.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("import-%1").arg(i)},
            {QStringLiteral("title"), QStringLiteral("导入 %1").arg(i)},
            // Newest first in file order, so the preview's order never hangs
            // on the clock.
            {QStringLiteral("updated_at"), 1765000000 - i * 60},
            {QStringLiteral("messages"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                             {QStringLiteral("content"), QStringLiteral("问 %1").arg(i)}},
                 QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                             {QStringLiteral("content"), QStringLiteral("答 %1").arg(i)}},
             }},
        });
    }
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("sessions"), sessions}}).toJson();
    return writeTextFile(name, QString::fromUtf8(json));
}

QUrl ToolsTestBackend::writeDeepSeekExport(const QString &name, int conversations)
{
    return writeTextFile(name, QString::fromUtf8(generatedDeepSeekExport(conversations, 3, 200)));
}

QUrl ToolsTestBackend::writeTextFile(const QString &name, const QString &text)
{
    const QString path = m_scratch.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return QUrl::fromLocalFile(path);
}

QStringList ToolsTestBackend::sessionTitles() const
{
    QStringList titles;
    if (!m_worlds.empty()) {
        for (const Session &session : m_worlds.back()->model.sessions())
            titles << session.title;
    }
    return titles;
}

QStringList ToolsTestBackend::clipboardUrls() const
{
    QStringList urls;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
        for (const QUrl &url : data->urls())
            urls << url.toString();
    }
    return urls;
}

QString ToolsTestBackend::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

bool ToolsTestBackend::exists(const QUrl &url) const
{
    return QFile::exists(url.toLocalFile());
}

void ToolsTestBackend::setFolderOpenerMissing(bool missing)
{
    static const std::function<bool(const QUrl &)> desktops = FileShare::folderOpener();
    FileShare::folderOpener() = missing ? [](const QUrl &) { return false; } : desktops;
}

void ToolsTestBackend::recordOpenedUrl(const QUrl &url)
{
    m_opened << url.toString();
}

} // namespace korva::test
