#pragma once

#include <QString>
#include <QtGlobal>

namespace korva {

// Why an import produced nothing. errorDescription() is the Chinese text the
// import screen shows as it stands.
struct ImportFailure
{
    enum class Kind {
        unreadable,
        tooLarge,
        notJSON,
        noSessions,
        empty
    };

    Kind kind = Kind::empty;
    QString name; // unreadable, tooLarge: the file's name
    qint64 bytes = 0; // tooLarge: the file's size
    QString detail; // notJSON, noSessions: what was wrong

    static ImportFailure unreadable(const QString &name);
    static ImportFailure tooLarge(const QString &name, qint64 bytes);
    static ImportFailure notJSON(const QString &detail);
    static ImportFailure noSessions(const QString &detail);
    static ImportFailure empty();

    QString errorDescription() const;

    bool operator==(const ImportFailure &) const = default;
};

} // namespace korva
