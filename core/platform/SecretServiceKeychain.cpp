#include "platform/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <utility>

namespace korva::platform {

namespace {

// Long enough for the user to answer an unlock prompt of the keyring.
constexpr int kJobTimeoutMs = 60'000;

const QString kProbeAccount = QStringLiteral("availability-probe");

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs fn on the application's thread and waits for it.
template <typename Fn>
auto onApplicationThread(Fn &&fn) -> decltype(fn())
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return fn();
    decltype(fn()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Starts the job and waits in a local event loop, where QtKeychain's D-Bus
// replies are delivered. A job that outlives the wait deletes itself later.
JobOutcome runJob(QKeychain::Job *job)
{
    JobOutcome outcome;
    if (!QCoreApplication::instance()) {
        delete job;
        return outcome;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.data = read->binaryData();
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (outcome.finished) {
        delete job;
    } else {
        QObject::disconnect(job, &QKeychain::Job::finished, &loop, nullptr);
        job->setAutoDelete(true);
    }
    return outcome;
}

QString unavailableReason(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("系统 Keychain 拒绝了访问");
    default:
        return QStringLiteral("找不到系统 Keychain 服务（Secret Service）");
    }
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service) : m_service(std::move(service)) {}

QString SecretServiceKeychain::service() const
{
    return m_service;
}

std::optional<QString> SecretServiceKeychain::read(const QString &account)
{
    return onApplicationThread([&]() -> std::optional<QString> {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(account);
        const JobOutcome outcome = runJob(job);
        if (!outcome.finished || outcome.error != QKeychain::NoError)
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(outcome.data);
        if (utf8.hasError())
            return std::nullopt;
        return text;
    });
}

bool SecretServiceKeychain::write(const QString &account, const QString &value)
{
    return onApplicationThread([&] {
        // The Secret Service replaces an item with the same attributes, so
        // one store is both the update and the add.
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(account);
        job->setTextData(value);
        const JobOutcome outcome = runJob(job);
        return outcome.finished && outcome.error == QKeychain::NoError;
    });
}

bool SecretServiceKeychain::remove(const QString &account)
{
    return onApplicationThread([&] {
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(account);
        const JobOutcome outcome = runJob(job);
        return outcome.finished
               && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
    });
}

KeychainAvailability SecretServiceKeychain::availability()
{
    return onApplicationThread([&]() -> KeychainAvailability {
        // Looking up an item that never exists reaches the service without
        // changing anything in it.
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(kProbeAccount);
        const JobOutcome outcome = runJob(job);
        if (outcome.finished
            && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound))
            return {true, {}};
        return {false, unavailableReason(outcome.error)};
    });
}

std::shared_ptr<Keychain> systemKeychain()
{
    static const std::shared_ptr<Keychain> keychain = std::make_shared<SecretServiceKeychain>();
    return keychain;
}

} // namespace korva::platform
