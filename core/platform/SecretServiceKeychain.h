#pragma once

#include "platform/Keychain.h"

namespace korva::platform {

// The desktop session's keychain through QtKeychain over the freedesktop
// Secret Service (GNOME Keyring, KWallet). Each call waits for its answer.
// QtKeychain runs its jobs on the application's thread, so calls from other
// threads are carried over to it: the application's thread must not be
// waiting on the caller at that moment.
class SecretServiceKeychain final : public Keychain
{
public:
    explicit SecretServiceKeychain(QString service = appKeychainService());

    QString service() const override;
    std::optional<QString> read(const QString &account) override;
    bool write(const QString &account, const QString &value) override;
    bool remove(const QString &account) override;
    KeychainAvailability availability() override;

private:
    const QString m_service;
};

} // namespace korva::platform
