#include "RolePlayReport.h"

#include <QStringList>

namespace korva::RolePlayReport {

using namespace Qt::StringLiterals;

namespace {

QString inParentheses(const QStringList &parts)
{
    return parts.isEmpty() ? QString() : u"（"_s + parts.join(u"，"_s) + u"）"_s;
}

} // namespace

QString card(const CardImport &imported)
{
    QStringList leftOut;
    if (imported.greetingsLeftOut > 0)
        leftOut << QString::number(imported.greetingsLeftOut) + u" 条备选开场白"_s;
    if (imported.fieldsLeftOut > 0)
        leftOut << QString::number(imported.fieldsLeftOut) + u" 个其他字段"_s;
    QString text = u"已导入角色卡「"_s + imported.card.displayName() + u"」"_s;
    if (!leftOut.isEmpty())
        text += u"（"_s + leftOut.join(u"、"_s) + u"没有对应的位置，未导入）"_s;
    return text;
}

QString lorebook(const LorebookImport &imported)
{
    QStringList notes;
    if (imported.skippedEmpty > 0)
        notes << u"跳过 "_s + QString::number(imported.skippedEmpty) + u" 条空条目"_s;
    if (imported.skippedUnreadable > 0)
        notes << QString::number(imported.skippedUnreadable) + u" 条读不出，已跳过"_s;
    if (imported.settingsLeftOut > 0)
        notes << QString::number(imported.settingsLeftOut)
                + u" 条的次要触发词、概率、位置、正则或递归设置没有对应的位置，未导入"_s;
    return u"已导入 "_s + QString::number(imported.entries.size()) + u" 条世界书"_s + inParentheses(notes);
}

QString lorebookQuestion(qsizetype entryCount)
{
    return u"这张卡带了 "_s + QString::number(entryCount) + u" 条世界书，一起导入？"_s;
}

} // namespace korva::RolePlayReport
