#pragma once

#include "exchange/RolePlayRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva {

// One lorebook entry as a community file holds it, before it becomes ours.
struct LoreSource
{
    QStringList keys; // primary keys as written
    bool keysAreRegex = false; // every key is a pattern
    QString content;
    bool enabled = true;
    bool constant = false;
    std::optional<double> order; // lower injects first
    bool settingsLeftOut = false; // the reader met settings we have no place for
};

// The entries as ours, in injection order: keys trimmed with empty ones and
// patterns dropped ("/…/flags" or keysAreRegex: an entry left with pattern
// keys only comes in switched off rather than always on), a constant entry
// keyless, "<USER>" / "<BOT>" placeholders made ours, entries without
// content and keys skipped. Orders are the source's, moved to start at 0,
// when every entry has one; otherwise the file's order. Fresh ids, both
// times now.
LorebookImport lorebookFrom(const QList<LoreSource> &sources, int unreadable);

} // namespace korva
