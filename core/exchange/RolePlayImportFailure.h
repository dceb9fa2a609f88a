#pragma once

#include <QString>
#include <QtGlobal>

namespace korva {

// Why a character card or lorebook file brought nothing. description() is
// the Chinese sentence the screens show as it stands.
struct RolePlayImportFailure
{
    enum class Kind {
        unreadable,
        tooLarge,
        notUtf8,
        damagedPng,
        noCardInPng,
        badBase64,
        notCard,
        notLorebook
    };

    Kind kind = Kind::notCard;
    QString name; // unreadable, tooLarge: the file's name
    qint64 bytes = 0; // tooLarge: the file's size
    QString detail; // notCard, notLorebook: what was wrong

    static RolePlayImportFailure unreadable(const QString &name);
    static RolePlayImportFailure tooLarge(const QString &name, qint64 bytes);
    static RolePlayImportFailure notUtf8();
    static RolePlayImportFailure damagedPng();
    static RolePlayImportFailure noCardInPng();
    static RolePlayImportFailure badBase64();
    static RolePlayImportFailure notCard(const QString &detail);
    static RolePlayImportFailure notLorebook(const QString &detail);

    QString description() const;

    friend bool operator==(const RolePlayImportFailure &, const RolePlayImportFailure &) = default;
};

} // namespace korva
