#include "ExportStore.h"

#include "AppModel.h"

#include "exchange/Exporter.h"
#include "exchange/MarkdownExporter.h"

#include <QDateTime>

namespace korva {

ExportStore::Ready::Ready(QUuid id, QUrl url, QString title, qint64 messageCount)
    : id(id)
    , url(std::move(url))
    , title(std::move(title))
    , messageCount(messageCount)
{ }

ExportStore::ExportStore(QObject *parent)
    : QObject(parent)
{ }

ExportStore::ExportStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{ }

void ExportStore::prepare(const Session &session)
{
    finish(Exporter::markdown(session), MarkdownExporter::fileName(session), session.title,
           session.messages.size());
}

void ExportStore::prepareAll(const QList<Session> &sessions)
{
    qint64 messageCount = 0;
    for (const Session &session : sessions)
        messageCount += session.messages.size();
    finish(MarkdownExporter::exportMarkdown(sessions),
           MarkdownExporter::bundleFileName(QDateTime::currentDateTime()), QStringLiteral("全部会话"),
           messageCount);
}

void ExportStore::finish(const QString &text, const QString &fileName, const QString &title,
                         qint64 messageCount)
{
    const ExportResult result = MarkdownExporter::write(text, fileName, m_folder);
    if (const auto *url = std::get_if<QUrl>(&result)) {
        setReady(Ready(QUuid::createUuid(), *url, title, messageCount));
        setErrorText(QString());
    } else {
        setReady(std::nullopt);
        setErrorText(QStringLiteral("导出失败：") + std::get<ExportError>(result).description);
    }
}

void ExportStore::clear()
{
    setReady(std::nullopt);
}

void ExportStore::prepareAt(AppModel *model, int row)
{
    if (model && row >= 0 && row < model->sessions().size())
        prepare(model->sessions().at(row));
}

void ExportStore::prepareAllOf(AppModel *model)
{
    if (model)
        model->whenAllSessions(this, [this, model] { prepareAll(model->sessions()); });
}

void ExportStore::setReady(std::optional<Ready> ready)
{
    if (m_ready == ready)
        return;
    m_ready = std::move(ready);
    emit readyChanged();
}

void ExportStore::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

} // namespace korva
