#include "exchange/RolePlayImportFailure.h"

#include "records/ByteCountText.h"

namespace korva {

using namespace Qt::StringLiterals;

RolePlayImportFailure RolePlayImportFailure::unreadable(const QString &name)
{
    return {Kind::unreadable, name, 0, {}};
}

RolePlayImportFailure RolePlayImportFailure::tooLarge(const QString &name, qint64 bytes)
{
    return {Kind::tooLarge, name, bytes, {}};
}

RolePlayImportFailure RolePlayImportFailure::notUtf8()
{
    return {Kind::notUtf8, {}, 0, {}};
}

RolePlayImportFailure RolePlayImportFailure::damagedPng()
{
    return {Kind::damagedPng, {}, 0, {}};
}

RolePlayImportFailure RolePlayImportFailure::noCardInPng()
{
    return {Kind::noCardInPng, {}, 0, {}};
}

RolePlayImportFailure RolePlayImportFailure::badBase64()
{
    return {Kind::badBase64, {}, 0, {}};
}

RolePlayImportFailure RolePlayImportFailure::notCard(const QString &detail)
{
    return {Kind::notCard, {}, 0, detail};
}

RolePlayImportFailure RolePlayImportFailure::notLorebook(const QString &detail)
{
    return {Kind::notLorebook, {}, 0, detail};
}

QString RolePlayImportFailure::description() const
{
    switch (kind) {
    case Kind::unreadable:
        return u"读不了「"_s + name + u"」，文件可能已被移动，或者没有读取权限"_s;
    case Kind::tooLarge:
        return u"「"_s + name + u"」有 "_s + byteCountText(bytes)
            + u"，超过角色卡和世界书文件 20 MB 的上限"_s;
    case Kind::notUtf8:
        return u"文件里的文字不是 UTF-8 编码，读不出来"_s;
    case Kind::damagedPng:
        return u"这个 PNG 文件已损坏，读不出来"_s;
    case Kind::noCardInPng:
        return u"PNG 里没有角色卡数据"_s;
    case Kind::badBase64:
        return u"PNG 里的角色卡数据已损坏（不是合法的 base64）"_s;
    case Kind::notCard:
        return u"这个文件不是角色卡："_s + detail;
    case Kind::notLorebook:
        return u"这个文件不是世界书："_s + detail;
    }
    return {};
}

} // namespace korva
