#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <deque>
#include <mutex>

namespace korva::platform {

// A keychain that lives only in this process: for tests, and for code that
// must not touch the user's keyring. Its jobs end asynchronously as the real
// ones do, each doing its work as it ends. It can play an unavailable
// keychain, a person dismissing the unlock prompt, and a keyring that is slow
// to answer.
class InMemoryKeychain final : public Keychain
{
public:
    explicit InMemoryKeychain(QString service = appKeychainService());

    QString service() const override;
    void read(const QString &account, QObject *context, Done done) override;
    void write(const QString &account, const QString &value, QObject *context, Done done) override;
    void remove(const QString &account, QObject *context, Done done) override;

    // While unavailable, every job fails with `reason` and changes nothing.
    void setUnavailable(const QString &reason);
    void setAvailable();
    // The next job ends this way instead, changing nothing.
    void refuseNextJob(KeychainOutcome::Result result, const QString &problem);
    // While held, jobs wait (as behind an unlock prompt); releasing lets them
    // end in order.
    void holdJobs();
    void releaseJobs();

    // The stored items as they are now, without a job: for setting up and
    // looking at a test's keychain.
    std::optional<QString> item(const QString &account) const;
    void setItem(const QString &account, const QString &value);

private:
    struct Job
    {
        std::function<KeychainOutcome()> work;
        QPointer<QObject> context;
        Done done;
    };
    void start(Job job);
    void end(Job job);

    const QString m_service;
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_items;
    std::optional<QString> m_unavailableReason;
    std::deque<KeychainOutcome> m_refusals;
    bool m_held = false;
    std::deque<Job> m_heldJobs;
};

} // namespace korva::platform
