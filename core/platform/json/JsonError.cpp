#include "platform/json/JsonError.h"

namespace korva::json {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

QString Error::message() const
{
    return QString::fromStdString(what());
}

DecodeError notJsonError(const QString &detail)
{
    return DecodeError(QStringLiteral("不是有效的 JSON：%1").arg(detail));
}

} // namespace korva::json
