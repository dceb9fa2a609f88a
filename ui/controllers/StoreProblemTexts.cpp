#include "StoreProblemTexts.h"

#include <QFileInfo>
#include <QStringList>

namespace korva {

namespace {

struct StoreFileWords
{
    const char16_t *fileName;
    const char16_t *what;
    const char16_t *startsWith;
};

constexpr StoreFileWords storeFileWords[] = {
    {u"sessions.json", u"会话文件", u"从空白开始"},
    {u"settings.json", u"设置文件", u"从默认设置开始"},
    {u"providers.json", u"通道文件", u"从内置的 DeepSeek 通道开始"},
    {u"memory.json", u"记忆笔记文件", u"从空白开始"},
    {u"persona.json", u"角色卡文件", u"从空白开始"},
    {u"worldbook.json", u"世界书文件", u"从空白开始"},
    {u"usage.json", u"用量记录文件", u"从空白开始"},
};

QString keptAsideSentence(const platform::StoreProblems::KeptAside &kept, AfterDamage sessions)
{
    const QString fileName = QFileInfo(kept.path).fileName();
    QString what = QStringLiteral("文件 %1").arg(fileName);
    QString startsWith = QStringLiteral("从空白开始");
    for (const StoreFileWords &words : storeFileWords) {
        if (fileName == QStringView(words.fileName)) {
            what = QString::fromUtf16(words.what);
            startsWith = QString::fromUtf16(words.startsWith);
        }
    }
    if (fileName == u"sessions.json" && sessions == AfterDamage::firstConversationKept)
        startsWith = QStringLiteral("已读出的第一个会话留着");
    return QStringLiteral("%1损坏，已另存为 %2，%3")
        .arg(what, QFileInfo(kept.copyPath).fileName(), startsWith);
}

} // namespace

QString failedSavesLine(const QList<platform::StoreProblems::FailedSave> &failed)
{
    if (failed.isEmpty())
        return {};
    QStringList reasons;
    for (const platform::StoreProblems::FailedSave &save : failed)
        reasons.append(save.reason);
    return QStringLiteral("保存失败：%1。新内容只在内存里，退出前请处理（磁盘满或文件夹只读）")
        .arg(reasons.join(QStringLiteral("；")));
}

QString keptAsideNotice(const QList<platform::StoreProblems::KeptAside> &keptAside, AfterDamage sessions)
{
    QStringList sentences;
    for (const platform::StoreProblems::KeptAside &kept : keptAside)
        sentences.append(keptAsideSentence(kept, sessions));
    return sentences.join(QStringLiteral("；"));
}

} // namespace korva
