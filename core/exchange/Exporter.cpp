#include "exchange/Exporter.h"

#include "exchange/LocalTimeText.h"

namespace korva::Exporter {

using namespace Qt::StringLiterals;

namespace {

QString speakerPrefix(Role role)
{
    switch (role) {
    case Role::user:
        return u"**我**\n\n"_s;
    case Role::assistant:
        return u"**助手**\n\n"_s;
    case Role::system:
        return u"> 系统："_s;
    }
    return {};
}

} // namespace

QString markdown(const Session &session)
{
    QString text;
    text += u"# "_s + session.title + u"\n\n"_s;
    text += u"- 模式："_s + label(session.mode) + u'\n';
    text += u"- 创建："_s + localTimeText(session.createdAt, u"yyyy-MM-dd HH:mm") + u'\n';
    text += u"- 消息："_s + QString::number(session.messages.size()) + u" 条\n\n---\n\n"_s;
    for (const Message &message : session.messages)
        text += speakerPrefix(message.role) + message.text + u"\n\n"_s;
    return text;
}

ExportResult write(const QString &text, const QString &name, const QString &folder)
{
    QString fileName = name;
    fileName.replace(u'/', u'-');
    return writeTextFile(folder, withMarkdownExtension(fileName), text);
}

} // namespace korva::Exporter
