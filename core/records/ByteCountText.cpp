#include "records/ByteCountText.h"

#include "platform/DecimalText.h"

namespace korva {

QString byteCountText(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes >= megabyte)
        return platform::fixedDecimalText(double(bytes) / double(megabyte), 1) + QStringLiteral(" MB");
    if (bytes < kilobyte)
        return QString::number(bytes) + QStringLiteral(" B");
    return platform::fixedDecimalText(double(bytes) / double(kilobyte), 0) + QStringLiteral(" KB");
}

} // namespace korva
