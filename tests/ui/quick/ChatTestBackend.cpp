#include "ChatTestBackend.h"

#include "QuietSynthesizer.h"

#include "AppModelWorld.h"
#include "ProviderStore.h"
#include "ReadAloudController.h"

#include "records/Attachments.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>

namespace korva::test {

namespace {

QByteArray pictureBytes()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(90, 155, 252));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QList<Attachment> sampleAttachments(const QStringList &kinds, const Attachments &store)
{
    QList<Attachment> attachments;
    for (const QString &kind : kinds) {
        if (kind == QLatin1String("file")) {
            attachments
                << store.saveText(QStringLiteral("笔记内容"), QStringLiteral("笔记.txt")).attachment();
        } else {
            const Attachment picture
                = store.saveImage(pictureBytes(), QStringLiteral("照片.png")).attachment();
            if (kind == QLatin1String("missingImage"))
                QFile::remove(store.path(picture));
            attachments << picture;
        }
    }
    return attachments;
}

} // namespace

ChatTestBackend::ChatTestBackend(QObject *parent)
    : QObject(parent)
{ }

ChatTestBackend::~ChatTestBackend() = default;

QObject *ChatTestBackend::newModel(const QVariantList &messages, const QString &mode, bool withKey)
{
    const QString folder = m_scratch.filePath(QStringLiteral("app-%1").arg(++m_folders));
    QDir().mkpath(folder);
    auto world = std::make_unique<AppModelWorld>(folder, &m_network);
    const Attachments attachments(world->folder);

    Session current = Session::makeNew(fromRawValue<WritingMode>(mode).value_or(WritingMode::normal));
    for (const QVariant &entry : messages) {
        const QVariantMap map = entry.toMap();
        const Role role
            = fromRawValue<Role>(map.value(QStringLiteral("role")).toString()).value_or(Role::user);
        current.messages << Message(
            QUuid::createUuid(), role, map.value(QStringLiteral("text")).toString(),
            QDateTime::currentDateTimeUtc(), std::nullopt,
            sampleAttachments(map.value(QStringLiteral("attachments")).toStringList(), attachments));
    }
    Session other = Session::makeNew(WritingMode::deep);
    other.title = QStringLiteral("另一个会话");
    world->store.saveSessions({current, other});
    if (withKey)
        world->store.setAPIKey(QStringLiteral("sk-test-0000"));

    const Provider channel
        = world->providers.add(QStringLiteral("测试通道"), m_server.baseUrl(), QStringLiteral("test-chat"),
                               ProviderKind::openaiCompatible);
    world->providers.select(channel.id);
    return started(std::move(world));
}

QObject *ChatTestBackend::reopenModel()
{
    if (m_worlds.empty())
        return nullptr;
    AppModelWorld &previous = *m_worlds.back();
    previous.store.waitForSaves();
    previous.providers.waitForSaves();
    return started(std::make_unique<AppModelWorld>(previous.folder, &m_network));
}

QObject *ChatTestBackend::started(std::unique_ptr<AppModelWorld> world)
{
    world->model.bootstrap();
    world->settleKeys();
    QObject *model = &world->model;
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    m_worlds.push_back(std::move(world));
    return model;
}

void ChatTestBackend::blockSessionsFile(bool blocked)
{
    AppModelWorld &world = *m_worlds.back();
    const QString path = QDir(world.folder).filePath(Store::sessionsFileName());
    world.store.waitForSaves();
    if (blocked) {
        QFile::remove(path);
        QDir().mkpath(path + QStringLiteral("/inside"));
    } else {
        QDir(path).removeRecursively();
    }
}

void ChatTestBackend::enqueueAnswer(const QStringList &pieces, int delayMs, bool stall)
{
    if (!stall) {
        m_server.enqueue(FakeReply::streamOf(pieces, delayMs));
        return;
    }
    FakeReply reply = FakeReply::eventStream();
    for (const QString &piece : pieces)
        reply.chunk(FakeReply::contentEvent(piece), delayMs);
    m_server.enqueue(reply.thenStall());
}

int ChatTestBackend::requestCount() const
{
    return int(m_server.requests().size());
}

QUrl ChatTestBackend::writePicture(const QString &name)
{
    const QString path = m_scratch.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pictureBytes());
    return QUrl::fromLocalFile(path);
}

QUrl ChatTestBackend::writeTextFile(const QString &name, const QString &text)
{
    const QString path = m_scratch.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return QUrl::fromLocalFile(path);
}

QUrl ChatTestBackend::missingFile(const QString &name) const
{
    return QUrl::fromLocalFile(m_scratch.filePath(QStringLiteral("missing/") + name));
}

bool ChatTestBackend::exists(const QUrl &url) const
{
    return QFile::exists(url.toLocalFile());
}

int ChatTestBackend::attachmentCopyCount() const
{
    if (m_worlds.empty())
        return 0;
    return int(QDir(Attachments(m_worlds.back()->folder).directory()).entryList(QDir::Files).size());
}

int ChatTestBackend::draftCopyCount() const
{
    return int(QDir(Attachments::shared().directory()).entryList(QDir::Files).size());
}

QObject *ChatTestBackend::newQuietReadAloudController(bool withoutOutput)
{
    auto synthesizer = std::make_unique<QuietSynthesizer>();
    if (withoutOutput)
        synthesizer->makeUnavailable(speech::SpeechSynthesizer::noAudioOutputText());
    auto *controller = new ReadAloudController(std::move(synthesizer), this);
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

QString ChatTestBackend::lastMessageText() const
{
    if (m_worlds.empty())
        return {};
    const QList<Message> &messages = m_worlds.back()->model.current().messages;
    return messages.isEmpty() ? QString() : messages.constLast().text;
}

QVariantList ChatTestBackend::sessionModes() const
{
    QVariantList modes;
    if (m_worlds.empty())
        return modes;
    for (const Session &session : m_worlds.back()->model.sessions())
        modes << rawValue(session.mode);
    return modes;
}

QString ChatTestBackend::appFolder() const
{
    return m_worlds.empty() ? QString() : m_worlds.back()->folder;
}

void ChatTestBackend::storeChannelKey(const QString &key)
{
    if (m_worlds.empty())
        return;
    ProviderStore &providers = m_worlds.back()->providers;
    providers.keychain()->setKey(key, *providers.currentID());
    m_worlds.back()->settleKeys();
}

void ChatTestBackend::refuseNextKeychainJob(const QString &problem)
{
    if (!m_worlds.empty())
        m_worlds.back()->keychain->refuseNextJob(platform::KeychainOutcome::Result::cancelled, problem);
}

QVariantMap ChatTestBackend::storedChannel() const
{
    if (m_worlds.empty())
        return {};
    const ProviderStore reread(m_worlds.back()->keychain, m_worlds.back()->folder);
    const Provider channel = *reread.current();
    return {{QStringLiteral("name"), channel.name},
            {QStringLiteral("baseURL"), channel.baseURL},
            {QStringLiteral("model"), channel.model}};
}

void ChatTestBackend::editChannelModel(const QString &model)
{
    if (m_worlds.empty())
        return;
    ProviderStore &providers = m_worlds.back()->providers;
    Provider channel = *providers.current();
    channel.model = model;
    providers.update(channel);
}

void ChatTestBackend::setKeychainUnavailable(const QString &reason)
{
    if (!m_worlds.empty())
        m_worlds.back()->keychain->setUnavailable(reason);
}

} // namespace korva::test
