#include "StoredFileReading.h"

#include "platform/Saver.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace korva::test {

QByteArray readFileBytes(const QString &path)
{
    platform::Saver::waitForSavesOf(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    platform::Saver::waitForSavesOf(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QJsonDocument readJsonFile(const QString &path)
{
    return QJsonDocument::fromJson(readFileBytes(path));
}

QList<QStringList> objectKeysInWrittenOrder(const QByteArray &json)
{
    QList<QStringList> done;
    QList<QStringList> open; // one per open object
    QList<char> containers; // '{' or '['
    QByteArray lastString;
    bool haveString = false;
    for (qsizetype at = 0; at < json.size(); ++at) {
        const char c = json.at(at);
        if (c == '"') {
            QByteArray text;
            for (++at; at < json.size() && json.at(at) != '"'; ++at) {
                if (json.at(at) == '\\')
                    ++at;
                text.append(json.at(at));
            }
            lastString = text;
            haveString = true;
            continue;
        }
        if (c == ':' && haveString && !containers.isEmpty() && containers.last() == '{')
            open.last().append(QString::fromUtf8(lastString));
        if (c == '{') {
            containers.append('{');
            open.append(QStringList());
        } else if (c == '[') {
            containers.append('[');
        } else if (c == '}') {
            containers.removeLast();
            done.append(open.takeLast());
        } else if (c == ']') {
            containers.removeLast();
        }
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            haveString = false;
    }
    return done;
}

bool allObjectKeysSorted(const QByteArray &json)
{
    for (const QStringList &keys : objectKeysInWrittenOrder(json)) {
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        if (sorted != keys)
            return false;
    }
    return true;
}

QStringList fileNamesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QDateTime utc(const char *isoText)
{
    return QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODate).toUTC();
}

} // namespace korva::test
