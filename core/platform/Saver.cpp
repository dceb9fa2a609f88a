#include "platform/Saver.h"

#include "platform/StoreProblems.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <exception>
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#include <new>
#include <system_error>
#include <utility>

namespace korva::platform {

namespace {

// The files with a save waiting or running, over every saver.
class FilesBeingSaved
{
public:
    static FilesBeingSaved &instance()
    {
        static FilesBeingSaved files;
        return files;
    }
    static QString keyOf(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

    void add(const QString &key)
    {
        const std::lock_guard lock(m_mutex);
        ++m_count[key];
    }
    void remove(const QString &key)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (--m_count[key] == 0)
                m_count.remove(key);
        }
        m_done.notify_all();
    }
    void waitFor(const QString &key)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return !m_count.contains(key); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    QHash<QString, int> m_count;
};

// Saves give way to the window's thread: on a machine of two cores an encode
// of a long history would otherwise take the core the next frame needs.
// Low, not idle: a save still goes ahead on a busy machine.
void lowerThisThreadsPriority()
{
#if defined(__linux__)
    constexpr int saverNiceness = 10;
    // On Linux a thread has a niceness of its own.
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), saverNiceness);
#endif
}

} // namespace

void Saver::waitForSavesOf(const QString &path)
{
    FilesBeingSaved::instance().waitFor(FilesBeingSaved::keyOf(path));
}

Saver::Saver(QString label, QObject *parent)
    : QObject(parent)
    , m_label(std::move(label))
{
    // Made before any store that owns a saver, so that they outlive it: a
    // store made for the whole process still writes its last save at exit.
    FilesBeingSaved::instance();
    StoreProblems::instance();
}

Saver::~Saver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Saver::submit(const QString &path, Job job)
{
    std::unique_lock lock(m_mutex);
    bool replaced = false;
    for (Pending &pending : m_pending) {
        if (pending.path == path) {
            pending.job = std::move(job);
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        const QString key = FilesBeingSaved::keyOf(path);
        FilesBeingSaved::instance().add(key);
        m_pending.push_back({path, key, std::move(job)});
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { work(); });
        } catch (const std::system_error &) {
            // No thread to be had: the caller writes, as the only way left.
            const std::deque<Pending> all = std::exchange(m_pending, {});
            lock.unlock();
            for (const Pending &pending : all)
                runOne(pending);
            return;
        }
    }
    lock.unlock();
    m_wake.notify_one();
}

void Saver::waitUntilIdle() const
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && !m_running; });
}

void Saver::work()
{
    lowerThisThreadsPriority();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        // Stopping still writes whatever is pending.
        if (m_pending.empty())
            return;
        const Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        m_running = true;
        lock.unlock();
        runOne(next);
        lock.lock();
        m_running = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
}

void Saver::runOne(const Pending &pending)
{
    QString reason;
    try {
        reason = pending.job();
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("内存不足");
    } catch (const std::exception &) {
        reason = QStringLiteral("内容无法写成文件");
    }
    StoreProblems::instance().saveEnded(pending.path, reason);
    FilesBeingSaved::instance().remove(pending.key);
    // Delivered on the saver's thread; dropped if the saver is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, path = pending.path, reason] {
            if (reason.isEmpty())
                emit saved(path);
            else
                emit failed(path, reason);
        },
        Qt::QueuedConnection);
}

} // namespace korva::platform
