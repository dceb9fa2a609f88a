#include "platform/KeyMask.h"

#include "platform/Graphemes.h"

namespace korva::platform {

QString maskedKey(const std::optional<QString> &key)
{
    if (!key || key->isEmpty())
        return QStringLiteral("未配置");
    const qsizetype length = graphemeCount(*key);
    if (length < 9)
        return QString(length, QChar(0x2022));
    return graphemePrefix(*key, 4) + QString(4, QChar(0x2022)) + graphemeSuffix(*key, 4);
}

} // namespace korva::platform
