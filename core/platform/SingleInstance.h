#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;

namespace korva::platform {

// One running app per user, so that two processes never overwrite each
// other's files. The first process holds a lock file and listens on a local
// socket, both owner-only in the user's runtime folder; a later one finds
// the lock taken, asks the first over the socket to come forward, and quits.
// A lock left by a process that died is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder: where the lock and the socket live; "Korva" in the user's
    // runtime folder otherwise.
    explicit SingleInstance(const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one instance from now on; false when
    // another one runs, which has been asked to show itself. A lock that
    // cannot be made at all (no writable runtime folder) lets the app run.
    bool claim();

    const QString &folder() const { return m_folder; }
    QString socketPath() const;

    static QString defaultFolder();

signals:
    // A later launch asked this instance to bring its window forward.
    void activationRequested();

private:
    void listen();
    static bool askToActivate(const QString &socketPath);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace korva::platform
