#include "LibraryTestBackend.h"

#include "AppModel.h"
#include "DocumentsExport.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QDir>
#include <QFile>

namespace korva::test {

namespace {

// The stored files as a fresh store reads them; keys are not looked at.
Store storeOver(const QString &folder)
{
    return Store(std::make_shared<platform::InMemoryKeychain>(), folder);
}

} // namespace

LibraryTestBackend::LibraryTestBackend(QObject *parent)
    : ChatTestBackend(parent)
{ }

void LibraryTestBackend::addSessions(QObject *model, const QVariantList &samples)
{
    auto *app = qobject_cast<AppModel *>(model);
    if (!app)
        return;
    QList<Session> sessions;
    for (const QVariant &entry : samples) {
        const QVariantMap fields = entry.toMap();
        Session session
            = Session::makeNew(fromRawValue<WritingMode>(fields.value(QStringLiteral("mode")).toString())
                                   .value_or(WritingMode::normal));
        session.title = fields.value(QStringLiteral("title")).toString();
        QStringList texts = fields.value(QStringLiteral("texts")).toStringList();
        for (int i = int(texts.size()); i < fields.value(QStringLiteral("messages")).toInt(); ++i)
            texts << QStringLiteral("第 %1 句").arg(i + 1);
        for (const QString &text : texts) {
            session.messages << Message(QUuid::createUuid(),
                                        session.messages.size() % 2 ? Role::assistant : Role::user, text,
                                        session.createdAt, std::nullopt, {});
        }
        const QString updated = fields.value(QStringLiteral("updated")).toString();
        if (!updated.isEmpty())
            session.updatedAt = QDateTime::fromString(updated, QStringLiteral("yyyy-MM-dd HH:mm")).toUTC();
        sessions << session;
    }
    app->importSessions(sessions);
}

QStringList LibraryTestBackend::storedTitles() const
{
    QStringList titles;
    for (const Session &session : storeOver(appFolder()).loadSessions())
        titles << session.title;
    return titles;
}

QVariantMap LibraryTestBackend::storedSettings() const
{
    const AppSettings settings = storeOver(appFolder()).loadSettings();
    return {
        {QStringLiteral("name"), settings.provider.name},
        {QStringLiteral("baseURL"), settings.provider.baseURL},
        {QStringLiteral("model"), settings.provider.model},
        {QStringLiteral("temperature"), settings.temperature},
        {QStringLiteral("maxTokens"), qint64(settings.maxTokens)},
    };
}

QString LibraryTestBackend::listingServerUrl() const
{
    return m_listing.baseUrl();
}

void LibraryTestBackend::enqueueModelList(const QStringList &ids)
{
    m_listing.enqueue(FakeReply::modelList(ids));
}

void LibraryTestBackend::enqueueListingFailure(int status)
{
    m_listing.enqueue(FakeReply::json(status, R"({"error":{"message":"bad key"}})"));
}

QString LibraryTestBackend::documentsFolder() const
{
    return DocumentsExport::documentsFolder();
}

QString LibraryTestBackend::readDocument(const QString &fileName) const
{
    QFile file(QDir(documentsFolder()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void LibraryTestBackend::blockDocuments(bool blocked)
{
    const QString folder = documentsFolder();
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    if (blocked) {
        QFile file(folder);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a folder");
    } else {
        QDir().mkpath(folder);
    }
}

} // namespace korva::test
