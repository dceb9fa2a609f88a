#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <mutex>

namespace korva::platform {

// What went wrong with the stores' files, for the person to be told: the
// files whose last save failed (each until a save of it succeeds), and the
// damaged files that were kept aside when read (each until the notice is
// dismissed). One for the process; safe from any thread. `changed` is
// emitted on the thread that noted the change.
class StoreProblems : public QObject
{
    Q_OBJECT
public:
    struct FailedSave
    {
        QString path;
        QString reason;
    };
    struct KeptAside
    {
        QString path; // the store's file
        QString copyPath; // where its damaged content now is
    };

    static StoreProblems &instance();

    // A save of `path` has ended: written when `reason` is empty.
    void saveEnded(const QString &path, const QString &reason);
    void damagedFileKeptAside(const QString &path, const QString &copyPath);
    void dismissKeptAside();

    // Oldest first.
    QList<FailedSave> failedSaves() const;
    QList<KeptAside> keptAside() const;

signals:
    void changed();

private:
    StoreProblems() = default;

    mutable std::mutex m_mutex;
    QList<FailedSave> m_failed;
    QList<KeptAside> m_keptAside;
};

} // namespace korva::platform
