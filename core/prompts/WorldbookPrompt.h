#pragma once

#include "prompts/WorldbookEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::WorldbookPrompt {

// The most user-perceived characters of entry content one block may carry.
inline constexpr int defaultCharBudget = 2400;

// The last scanDepth non-blank lines of the text, each trimmed, joined with
// line feeds; the whole text when the depth is below 1.
QString scanWindow(const QString &text, int scanDepth);

// The trimmed contents that fit the budget, in the given order. An entry that
// would overflow is skipped and later, shorter ones may still fit.
QStringList fitBudget(const QList<WorldbookEntry> &entries, int charBudget = defaultCharBudget);

// The numbered worldbook block of the contents, or "" when there are none.
QString block(const QStringList &contents);

} // namespace korva::WorldbookPrompt
