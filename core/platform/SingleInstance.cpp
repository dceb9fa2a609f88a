#include "platform/SingleInstance.h"

#include "platform/AppFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace korva::platform {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const std::optional<QString> &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder ? *folder : defaultFolder())
{ }

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("Korva"));
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("instance.socket"));
}

bool SingleInstance::claim()
{
    if (m_lock && m_lock->isLocked())
        return true;
    if (!makePrivateFolder(m_folder))
        return true;
    const QString lockPath = QDir(m_folder).filePath(QStringLiteral("instance.lock"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Never stale by age: the running app holds it for days. A dead
    // holder's lock is still recognised and taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // QLockFile creates the file by the umask (usually 0644).
        QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::WriteOwner);
        listen();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return true;
    // The holder may be starting up and not listening yet; it should not
    // take long. Should it never answer, it still holds the files: quit.
    askToActivate(socketPath());
    return false;
}

void SingleInstance::listen()
{
    // A socket file left by a process that died would refuse the listen.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->canReadLine() && socket->readLine(64) == kActivate)
                    emit activationRequested();
            });
        }
    });
    m_server->listen(socketPath());
}

bool SingleInstance::askToActivate(const QString &socketPath)
{
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivate);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace korva::platform
