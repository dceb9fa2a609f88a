#include "platform/InMemoryKeychain.h"

namespace korva::platform {

InMemoryKeychain::InMemoryKeychain(QString service) : m_service(std::move(service)) {}

QString InMemoryKeychain::service() const
{
    return m_service;
}

std::optional<QString> InMemoryKeychain::read(const QString &account)
{
    std::lock_guard lock(m_mutex);
    if (m_unavailableReason)
        return std::nullopt;
    const auto found = m_items.constFind(account);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

bool InMemoryKeychain::write(const QString &account, const QString &value)
{
    std::lock_guard lock(m_mutex);
    if (m_unavailableReason)
        return false;
    m_items.insert(account, value);
    return true;
}

bool InMemoryKeychain::remove(const QString &account)
{
    std::lock_guard lock(m_mutex);
    if (m_unavailableReason)
        return false;
    m_items.remove(account);
    return true;
}

KeychainAvailability InMemoryKeychain::availability()
{
    std::lock_guard lock(m_mutex);
    if (m_unavailableReason)
        return {false, *m_unavailableReason};
    return {true, {}};
}

void InMemoryKeychain::setUnavailable(const QString &reason)
{
    std::lock_guard lock(m_mutex);
    m_unavailableReason = reason;
}

void InMemoryKeychain::setAvailable()
{
    std::lock_guard lock(m_mutex);
    m_unavailableReason.reset();
}

} // namespace korva::platform
