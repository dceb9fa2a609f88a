#pragma once

#include "platform/Keychain.h"

#include <memory>

namespace korva::platform {

// The desktop session's keychain through QtKeychain over the freedesktop
// Secret Service (GNOME Keyring, KWallet). QtKeychain runs its jobs on the
// application's thread, so jobs started on other threads are carried over to
// it. One job runs at a time, the next one after it: that keeps them in order
// while the keyring waits for the person to unlock it. A job without an
// answer after a minute counts as failed.
class SecretServiceKeychain final : public Keychain
{
public:
    explicit SecretServiceKeychain(QString service = appKeychainService());

    QString service() const override;
    void read(const QString &account, QObject *context, Done done) override;
    void write(const QString &account, const QString &value, QObject *context, Done done) override;
    void remove(const QString &account, QObject *context, Done done) override;

    // Jobs asked for while held wait, in order, until released. On the
    // application's thread.
    void holdJobs();
    void releaseJobs();

    struct JobQueue;

private:
    const QString m_service;
    // Shared with the jobs in flight, which may outlive this object.
    const std::shared_ptr<JobQueue> m_queue;
};

// The system keychain (systemKeychain()) as what it is, for holding its jobs
// while the app starts: the keyring's libraries then load after the first frame.
SecretServiceKeychain &systemSecretService();

} // namespace korva::platform
