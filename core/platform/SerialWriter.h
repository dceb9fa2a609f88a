#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace korva::platform {

// One per store ("korva.store", "korva.memory", …): the store's writes run
// one at a time, each on its caller's thread, and the caller returns only
// when its write has finished. Saves may come from any thread.
class SerialWriter
{
public:
    explicit SerialWriter(QString label) : m_label(std::move(label)) {}
    SerialWriter(const SerialWriter &) = delete;
    SerialWriter &operator=(const SerialWriter &) = delete;

    const QString &label() const { return m_label; }

    template <typename Job>
    decltype(auto) run(Job &&job)
    {
        // A write started from inside another write of the same store would
        // otherwise wait on itself.
        if (m_owner.load() == std::this_thread::get_id())
            return std::forward<Job>(job)();
        std::lock_guard lock(m_mutex);
        m_owner.store(std::this_thread::get_id());
        struct ReleaseOwner {
            std::atomic<std::thread::id> &owner;
            ~ReleaseOwner() { owner.store(std::thread::id()); }
        } release{m_owner};
        return std::forward<Job>(job)();
    }

private:
    QString m_label;
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner;
};

} // namespace korva::platform
