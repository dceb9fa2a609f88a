#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace korva::platform {

// The service of every keychain item of the app; each item's account names it
// ("api-key", "provider-key-<UUID>").
inline QString appKeychainService()
{
    return QStringLiteral("app.korva.Korva");
}

struct KeychainAvailability
{
    bool available = false;
    // Why not, in Chinese, for the settings screen, which adds what it means
    // for the key; empty when available.
    QString reason;
};

// Generic-password items of one service, looked up by account. Stores receive
// one of these, so tests can hand them an in-memory keychain. There is never a
// plaintext fallback: without a keychain a read gives nothing and a write is
// dropped.
class Keychain
{
public:
    virtual ~Keychain() = default;

    virtual QString service() const = 0;

    // The item's value, or nothing when there is no item, the keychain cannot
    // be reached or the value is not valid UTF-8.
    virtual std::optional<QString> read(const QString &account) = 0;

    // Replaces the item's value, or adds the item. Returns whether it is stored.
    virtual bool write(const QString &account, const QString &value) = 0;

    // Deletes the item; deleting an item that does not exist succeeds.
    virtual bool remove(const QString &account) = 0;

    virtual KeychainAvailability availability() = 0;
};

// The process-wide keychain of the desktop session (Secret Service).
std::shared_ptr<Keychain> systemKeychain();

} // namespace korva::platform
