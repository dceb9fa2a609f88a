#include "ProviderKeychain.h"

#include "platform/KeyMask.h"
#include "platform/UuidText.h"

namespace korva {

ProviderKeychain::ProviderKeychain(QObject *parent)
    : ProviderKeychain(platform::systemKeychain(), parent)
{ }

ProviderKeychain::ProviderKeychain(std::shared_ptr<platform::Keychain> keychain, QObject *parent)
    : QObject(parent)
    , m_keychain(std::move(keychain))
{ }

QString ProviderKeychain::account(const QUuid &id)
{
    return QStringLiteral("provider-key-") + platform::uuidText(id);
}

void ProviderKeychain::readKeys(const QList<QUuid> &ids)
{
    for (const QUuid &id : ids)
        read(id, key(id));
}

// A read that fails keeps `fallback`, what the keychain is believed to hold.
void ProviderKeychain::read(const QUuid &id, std::optional<QString> fallback)
{
    ++m_jobs;
    m_keychain->read(account(id), this, [this, id, fallback](const platform::KeychainOutcome &outcome) {
        const std::optional<QString> found = outcome.succeeded() ? outcome.value : fallback;
        if (found && !found->isEmpty())
            m_keys.insert(id, *found);
        else
            m_keys.remove(id);
        --m_jobs;
        emit keysChanged();
    });
}

void ProviderKeychain::change(const QUuid &id, const std::optional<QString> &key)
{
    ++m_jobs;
    emit keysChanged();
    const auto written = [this, id, key](const platform::KeychainOutcome &outcome) {
        --m_jobs;
        if (outcome.succeeded()) {
            m_writeProblems.remove(id);
            read(id, key);
        } else {
            m_writeProblems.insert(id, platform::keyNotSavedText(outcome.problem));
        }
        emit keysChanged();
        emit keyWritten(platform::uuidText(id), outcome.succeeded());
    };
    if (key)
        m_keychain->write(account(id), *key, this, written);
    else
        m_keychain->remove(account(id), this, written);
}

std::optional<QString> ProviderKeychain::key(const QUuid &id) const
{
    const auto found = m_keys.constFind(id);
    if (found == m_keys.constEnd())
        return std::nullopt;
    return *found;
}

void ProviderKeychain::setKey(const QString &key, const QUuid &id)
{
    const QString trimmed = key.trimmed();
    change(id, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
}

void ProviderKeychain::removeKey(const QUuid &id)
{
    change(id, std::nullopt);
}

bool ProviderKeychain::hasKey(const QUuid &id) const
{
    return m_keys.contains(id);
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

QString ProviderKeychain::writeProblem(const QString &idText) const
{
    const auto id = platform::parseUuidText(idText);
    return id ? m_writeProblems.value(*id) : QString();
}

} // namespace korva
