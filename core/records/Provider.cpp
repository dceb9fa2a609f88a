#include "records/Provider.h"

#include "platform/UuidText.h"

namespace korva {

Provider::Provider(QUuid id, QString name, QString baseURL, ProviderKind kind, QString model, bool enabled)
    : id(id)
    , name(std::move(name))
    , baseURL(std::move(baseURL))
    , kind(kind)
    , model(std::move(model))
    , enabled(enabled)
{ }

QString Provider::deepSeekBaseURL()
{
    return QStringLiteral("https://api.deepseek.com");
}

Provider Provider::makeDeepSeek()
{
    return Provider(QUuid::createUuid(), QStringLiteral("DeepSeek 官方"), deepSeekBaseURL(),
                    ProviderKind::deepSeek, QStringLiteral("deepseek-chat"), true);
}

QString Provider::idText() const
{
    return platform::uuidText(id);
}

QString Provider::kindText() const
{
    return rawValue(kind);
}

} // namespace korva
