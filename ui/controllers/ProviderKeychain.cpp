#include "ProviderKeychain.h"

#include "platform/KeyMask.h"
#include "platform/UuidText.h"

namespace korva {

ProviderKeychain::ProviderKeychain(QObject *parent)
    : ProviderKeychain(platform::systemKeychain(), parent)
{
}

ProviderKeychain::ProviderKeychain(std::shared_ptr<platform::Keychain> keychain, QObject *parent)
    : QObject(parent), m_keychain(std::move(keychain))
{
}

QString ProviderKeychain::account(const QUuid &id)
{
    return QStringLiteral("provider-key-") + platform::uuidText(id);
}

std::optional<QString> ProviderKeychain::key(const QUuid &id) const
{
    return m_keychain->read(account(id));
}

void ProviderKeychain::setKey(const QString &key, const QUuid &id)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        m_keychain->remove(account(id));
    else
        m_keychain->write(account(id), trimmed);
    emit keysChanged();
}

void ProviderKeychain::removeKey(const QUuid &id)
{
    m_keychain->remove(account(id));
    emit keysChanged();
}

bool ProviderKeychain::hasKey(const QUuid &id) const
{
    const std::optional<QString> stored = key(id);
    return stored && !stored->isEmpty();
}

QString ProviderKeychain::masked(const std::optional<QString> &key)
{
    return platform::maskedKey(key);
}

bool ProviderKeychain::hasKey(const QString &idText) const
{
    const auto id = platform::parseUuidText(idText);
    return id && hasKey(*id);
}

QString ProviderKeychain::maskedKey(const QString &idText) const
{
    const auto id = platform::parseUuidText(idText);
    return masked(id ? key(*id) : std::nullopt);
}

void ProviderKeychain::setKey(const QString &key, const QString &idText)
{
    if (const auto id = platform::parseUuidText(idText))
        setKey(key, *id);
}

void ProviderKeychain::removeKey(const QString &idText)
{
    if (const auto id = platform::parseUuidText(idText))
        removeKey(*id);
}

} // namespace korva
