#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korva::platform {

// One per store ("korva.store", "korva.memory", …): writes the store's files
// on a thread of its own, one at a time, so that whoever saves (the window's
// thread) never waits for the disk. A job writes one file and returns why
// that failed, or "" once the file is in place. A job still waiting for its
// turn is replaced by a newer job for the same file: piled-up saves write
// only the newest content, and never an older one after it. Each result
// comes back on the saver's own thread as saved / failed, and is also noted
// in StoreProblems. Destroying the saver waits for every job given to it.
// A read of a store file first waits for the saves of that file handed to
// any saver of the process (waitForSavesOf), so that every store over the
// same folder sees the others' changes once they are made.
class Saver : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<QString()>;

    explicit Saver(QString label, QObject *parent = nullptr);
    ~Saver() override;

    const QString &label() const { return m_label; }

    // `path` names the file the job writes. Safe from any thread.
    void submit(const QString &path, Job job);
    // Blocks until every job given so far has run: for quitting, and for a
    // read of the store's files that must see its own saves.
    void waitUntilIdle() const;
    // Blocks until no saver has a job for `path` waiting or running.
    static void waitForSavesOf(const QString &path);

signals:
    void saved(const QString &path);
    void failed(const QString &path, const QString &reason);

private:
    struct Pending
    {
        QString path;
        QString key; // the path made absolute, shared by every saver
        Job job;
    };

    void work();
    void runOne(const Pending &pending);

    const QString m_label;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable std::condition_variable m_idle;
    std::deque<Pending> m_pending;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread; // started by the first job
};

} // namespace korva::platform
