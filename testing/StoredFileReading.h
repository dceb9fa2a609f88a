#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::test {

// Looks at store files the way an outsider would: with Qt's own JSON reader
// and with the raw text, independent of the product's JSON layer. Reads and
// writes come after the saves of the file that the process has handed in.

QByteArray readFileBytes(const QString &path);
// Replaces a file's content outright (no atomic write): a fixture or a
// change "made by someone else".
void writeFileBytes(const QString &path, const QByteArray &bytes);
QJsonDocument readJsonFile(const QString &path);

// The keys of every object in the text, in the order they were written,
// innermost objects first.
QList<QStringList> objectKeysInWrittenOrder(const QByteArray &json);
// Whether every object of the text writes its keys in ascending order.
bool allObjectKeysSorted(const QByteArray &json);

// File names in a folder other than . and ..
QStringList fileNamesIn(const QString &folder);

// An instant from whole-second UTC text, e.g. "2025-03-14T01:30:05Z".
QDateTime utc(const char *isoText);

} // namespace korva::test
