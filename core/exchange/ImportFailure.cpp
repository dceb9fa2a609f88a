#include "exchange/ImportFailure.h"

#include "records/ByteCountText.h"

namespace korva {

using namespace Qt::StringLiterals;

ImportFailure ImportFailure::unreadable(const QString &name)
{
    return {Kind::unreadable, name, 0, {}};
}

ImportFailure ImportFailure::tooLarge(const QString &name, qint64 bytes)
{
    return {Kind::tooLarge, name, bytes, {}};
}

ImportFailure ImportFailure::notJSON(const QString &detail)
{
    return {Kind::notJSON, {}, 0, detail};
}

ImportFailure ImportFailure::noSessions(const QString &detail)
{
    return {Kind::noSessions, {}, 0, detail};
}

ImportFailure ImportFailure::empty()
{
    return {Kind::empty, {}, 0, {}};
}

QString ImportFailure::errorDescription() const
{
    switch (kind) {
    case Kind::unreadable:
        return u"读不了「"_s + name + u"」，文件可能已被移动，或者系统没给访问权限"_s;
    case Kind::tooLarge:
        return u"「"_s + name + u"」有 "_s + byteCountText(bytes)
            + u"，超过单个导入文件 40 MB 的上限，先拆小再导入"_s;
    case Kind::notJSON:
        return u"这个文件不是合法 JSON："_s + detail;
    case Kind::noSessions:
        return u"JSON 能读，但里面没找到会话结构："_s + detail;
    case Kind::empty:
        return u"这个文件是空的，没有可解析的内容"_s;
    }
    return {};
}

} // namespace korva
