#pragma once

#include "exchange/RolePlayRecords.h"

#include <QString>

// The one-line results of bringing in role-play cards and lorebooks.
namespace korva::RolePlayReport {

// "已导入角色卡「沈砚」", with what had no place in parentheses.
QString card(const CardImport &imported);

// "已导入 12 条世界书（跳过 2 条空条目）", with what else was left out.
QString lorebook(const LorebookImport &imported);

// "这张卡带了 N 条世界书，一起导入？"
QString lorebookQuestion(qsizetype entryCount);

} // namespace korva::RolePlayReport
