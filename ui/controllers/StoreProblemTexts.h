#pragma once

#include "platform/StoreProblems.h"

#include <QList>
#include <QString>

namespace korva {

// The line the chat and library screens show while saves fail; "" for none:
// "保存失败：<reasons>。新内容只在内存里，退出前请处理（磁盘满或文件夹只读）".
QString failedSavesLine(const QList<platform::StoreProblems::FailedSave> &failed);

// One sentence per damaged file that was kept aside, e.g.
// "会话文件损坏，已另存为 sessions.json.damaged-…，从空白开始"; "" for none.
QString keptAsideNotice(const QList<platform::StoreProblems::KeptAside> &keptAside);

} // namespace korva
