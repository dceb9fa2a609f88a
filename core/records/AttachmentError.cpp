#include "records/AttachmentError.h"

#include "records/ByteCountText.h"

#include <utility>

namespace korva {

AttachmentError::AttachmentError(Kind kind, QString name, qint64 bytes)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_bytes(bytes)
{ }

AttachmentError AttachmentError::tooLarge(QString name, qint64 bytes)
{
    return AttachmentError(Kind::tooLarge, std::move(name), bytes);
}

AttachmentError AttachmentError::unreadable(QString name)
{
    return AttachmentError(Kind::unreadable, std::move(name), 0);
}

AttachmentError AttachmentError::writeFailed(QString name)
{
    return AttachmentError(Kind::writeFailed, std::move(name), 0);
}

QString AttachmentError::description() const
{
    switch (m_kind) {
    case Kind::tooLarge:
        return QStringLiteral("「") + m_name + QStringLiteral("」有 ") + byteCountText(m_bytes)
            + QStringLiteral("，超过单个附件 20 MB 的上限");
    case Kind::unreadable:
        return QStringLiteral("读不了「") + m_name + QStringLiteral("」，文件可能已被移动或没有访问权限");
    case Kind::writeFailed:
        return QStringLiteral("保存「") + m_name + QStringLiteral("」失败，请检查本机存储空间");
    }
    return {};
}

} // namespace korva
