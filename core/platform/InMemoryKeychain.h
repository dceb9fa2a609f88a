#pragma once

#include "platform/Keychain.h"

#include <QHash>

#include <mutex>

namespace korva::platform {

// A keychain that lives only in this process: for tests, and for code that
// must not touch the user's keyring. It can play an unavailable keychain.
class InMemoryKeychain final : public Keychain
{
public:
    explicit InMemoryKeychain(QString service = appKeychainService());

    QString service() const override;
    std::optional<QString> read(const QString &account) override;
    bool write(const QString &account, const QString &value) override;
    bool remove(const QString &account) override;
    KeychainAvailability availability() override;

    // While unavailable, reads give nothing and writes and deletes are dropped.
    void setUnavailable(const QString &reason);
    void setAvailable();

private:
    const QString m_service;
    std::mutex m_mutex;
    QHash<QString, QString> m_items;
    std::optional<QString> m_unavailableReason;
};

} // namespace korva::platform
