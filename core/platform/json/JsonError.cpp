#include "platform/json/JsonError.h"

namespace korva::json {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString Error::message() const
{
    return QString::fromStdString(what());
}

} // namespace korva::json
