#pragma once

#include "platform/StoreProblems.h"

#include <QList>
#include <QString>

namespace korva {

// The line the chat and library screens show while saves fail; "" for none:
// "保存失败：<reasons>。新内容只在内存里，退出前请处理（磁盘满或文件夹只读）".
QString failedSavesLine(const QList<platform::StoreProblems::FailedSave> &failed);

// What the app goes on with after a damaged file was kept aside.
enum class AfterDamage {
    // The file's records are gone from the app: it starts afresh with them.
    startedAfresh,
    // The sessions file's first conversation was read before the damage was
    // found further on, and stays.
    firstConversationKept,
};

// One sentence per damaged file that was kept aside, e.g.
// "会话文件损坏，已另存为 sessions.json.damaged-…，从空白开始"; "" for none.
// `sessions` says what became of the sessions file's conversations.
QString keptAsideNotice(const QList<platform::StoreProblems::KeptAside> &keptAside,
                        AfterDamage sessions = AfterDamage::startedAfresh);

} // namespace korva
