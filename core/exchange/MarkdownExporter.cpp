#include "exchange/MarkdownExporter.h"

#include "exchange/Exporter.h"
#include "exchange/LocalTimeText.h"
#include "exchange/SafeFileName.h"

#include <QDir>
#include <QStringList>

namespace korva::MarkdownExporter {

using namespace Qt::StringLiterals;

namespace {

QString directoryOrTemporary(const std::optional<QString> &folder)
{
    return folder ? *folder : QDir::tempPath();
}

} // namespace

QString exportMarkdown(const Session &session)
{
    return Exporter::markdown(session);
}

QString exportMarkdown(const QList<Session> &sessions)
{
    QString text = u"# 会话导出\n\n"_s;
    text += u"- 导出时间："_s + localTimeText(QDateTime::currentDateTimeUtc(), u"yyyy-MM-dd HH:mm") + u'\n';
    if (sessions.isEmpty())
        return text + u"\n（没有可导出的会话）\n"_s;

    qsizetype messageCount = 0;
    for (const Session &session : sessions)
        messageCount += session.messages.size();
    text += u"- 会话："_s + QString::number(sessions.size()) + u" 个\n"_s;
    text += u"- 消息："_s + QString::number(messageCount) + u" 条\n\n"_s;
    text += u"## 目录\n\n"_s;
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const Session &session = sessions.at(i);
        text += QString::number(i + 1) + u". "_s + session.title + u"（"_s
            + QString::number(session.messages.size()) + u" 条）\n"_s;
    }
    text += u'\n';
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        text += u"\n---\n\n> 第 "_s + QString::number(i + 1) + u" 个会话\n\n"_s;
        text += Exporter::markdown(sessions.at(i));
    }
    return text;
}

QString fileName(const Session &session)
{
    const QString title = session.title.trimmed();
    return safeFileName(title, u"会话"_s) + u".md"_s;
}

QString bundleFileName(const QDateTime &instant)
{
    return u"Korva-会话导出-"_s + localTimeText(instant, u"yyyyMMdd-HHmm") + u".md"_s;
}

ExportResult write(const QString &text, const QString &fileName, const std::optional<QString> &folder)
{
    const QString directory = directoryOrTemporary(folder);
    if (!QDir().mkpath(directory))
        return ExportError{u"无法创建文件夹「"_s + QDir::toNativeSeparators(directory) + u"」"_s};
    return writeTextFile(directory, withMarkdownExtension(fileName), text);
}

ExportResult shareURL(const Session &session)
{
    return write(exportMarkdown(session), fileName(session));
}

ExportResult shareURL(const QList<Session> &sessions)
{
    return write(exportMarkdown(sessions), bundleFileName(QDateTime::currentDateTimeUtc()));
}

} // namespace korva::MarkdownExporter
