#include "records/ByteCountText.h"

namespace korva {

QString byteCountText(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes >= megabyte)
        return QString::asprintf("%.1f MB", double(bytes) / double(megabyte));
    if (bytes < kilobyte)
        return QString::number(bytes) + QStringLiteral(" B");
    return QString::asprintf("%.0f KB", double(bytes) / double(kilobyte));
}

} // namespace korva
