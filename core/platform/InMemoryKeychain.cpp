#include "platform/InMemoryKeychain.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace korva::platform {

InMemoryKeychain::InMemoryKeychain(QString service)
    : m_service(std::move(service))
{ }

QString InMemoryKeychain::service() const
{
    return m_service;
}

void InMemoryKeychain::read(const QString &account, QObject *context, Done done)
{
    start({[this, account] {
               const auto found = m_items.constFind(account);
               return KeychainOutcome{KeychainOutcome::Result::done,
                                      found == m_items.constEnd() ? std::nullopt
                                                                  : std::optional<QString>(*found),
                                      {}};
           },
           context, std::move(done)});
}

void InMemoryKeychain::write(const QString &account, const QString &value, QObject *context, Done done)
{
    start({[this, account, value] {
               m_items.insert(account, value);
               return KeychainOutcome{KeychainOutcome::Result::done, std::nullopt, {}};
           },
           context, std::move(done)});
}

void InMemoryKeychain::remove(const QString &account, QObject *context, Done done)
{
    start({[this, account] {
               m_items.remove(account);
               return KeychainOutcome{KeychainOutcome::Result::done, std::nullopt, {}};
           },
           context, std::move(done)});
}

void InMemoryKeychain::start(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_held) {
            m_heldJobs.push_back(std::move(job));
            return;
        }
    }
    end(std::move(job));
}

// The work is done when the job ends, on the context's thread, so jobs end
// in the order they were posted and see what those before them did.
void InMemoryKeychain::end(Job job)
{
    if (!job.context)
        return;
    QMetaObject::invokeMethod(
        job.context,
        [this, work = std::move(job.work), done = std::move(job.done)] {
            KeychainOutcome outcome;
            {
                std::lock_guard lock(m_mutex);
                if (!m_refusals.empty()) {
                    outcome = m_refusals.front();
                    m_refusals.pop_front();
                } else if (m_unavailableReason) {
                    outcome = {KeychainOutcome::Result::failed, std::nullopt, *m_unavailableReason};
                } else {
                    outcome = work();
                }
            }
            if (done)
                done(outcome);
        },
        Qt::QueuedConnection);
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

void InMemoryKeychain::refuseNextJob(KeychainOutcome::Result result, const QString &problem)
{
    std::lock_guard lock(m_mutex);
    m_refusals.push_back({result, std::nullopt, problem});
}

void InMemoryKeychain::holdJobs()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void InMemoryKeychain::releaseJobs()
{
    std::deque<Job> released;
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        released.swap(m_heldJobs);
    }
    for (Job &job : released)
        end(std::move(job));
}

std::optional<QString> InMemoryKeychain::item(const QString &account) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_items.constFind(account);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

void InMemoryKeychain::setItem(const QString &account, const QString &value)
{
    std::lock_guard lock(m_mutex);
    m_items.insert(account, value);
}

} // namespace korva::platform
