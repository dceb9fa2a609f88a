#include "platform/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <deque>
#include <utility>

namespace korva::platform {

struct SecretServiceKeychain::JobQueue
{
    // Touched on the application's thread only.
    std::deque<std::function<void()>> waiting;
    bool busy = false;
    bool held = false;
};

namespace {

// Long enough for the person to answer an unlock prompt of the keyring.
constexpr int kJobTimeoutMs = 60'000;

using Queue = SecretServiceKeychain::JobQueue;
using MakeJob = std::function<QKeychain::Job *(const QString &service)>;
using Interpret = KeychainOutcome (*)(QKeychain::Job &job);

KeychainOutcome failure(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDeniedByUser:
        return {KeychainOutcome::Result::cancelled, std::nullopt, QStringLiteral("钥匙环的解锁被取消了")};
    case QKeychain::AccessDenied:
        return {KeychainOutcome::Result::failed, std::nullopt, QStringLiteral("系统 Keychain 拒绝了访问")};
    default:
        return {KeychainOutcome::Result::failed, std::nullopt,
                QStringLiteral("找不到系统 Keychain 服务（Secret Service）")};
    }
}

KeychainOutcome readOutcome(QKeychain::Job &job)
{
    if (job.error() == QKeychain::EntryNotFound)
        return {KeychainOutcome::Result::done, std::nullopt, {}};
    if (job.error() != QKeychain::NoError)
        return failure(job.error());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(static_cast<QKeychain::ReadPasswordJob &>(job).binaryData());
    if (utf8.hasError())
        return {KeychainOutcome::Result::done, std::nullopt, {}};
    return {KeychainOutcome::Result::done, std::move(text), {}};
}

KeychainOutcome writeOutcome(QKeychain::Job &job)
{
    if (job.error() != QKeychain::NoError)
        return failure(job.error());
    return {KeychainOutcome::Result::done, std::nullopt, {}};
}

KeychainOutcome removeOutcome(QKeychain::Job &job)
{
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        return failure(job.error());
    return {KeychainOutcome::Result::done, std::nullopt, {}};
}

// Makes a job of that type for the account's item.
template <typename Job>
MakeJob jobFor(const QString &account)
{
    return [account](const QString &service) {
        auto *job = new Job(service);
        job->setKey(account);
        return job;
    };
}

void startNext(const std::shared_ptr<Queue> &queue)
{
    if (queue->busy || queue->held || queue->waiting.empty())
        return;
    queue->busy = true;
    const std::function<void()> start = std::move(queue->waiting.front());
    queue->waiting.pop_front();
    start();
}

// Starts the job once those before it have ended; on the application's thread.
void startInTurn(const std::shared_ptr<Queue> &queue, const QString &service, MakeJob make,
                 Interpret interpret, const QPointer<QObject> &context, Keychain::Done done)
{
    queue->waiting.push_back([=] {
        QKeychain::Job *job = make(service);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        auto ended = std::make_shared<bool>(false);
        const auto end = [queue, ended, context, done](KeychainOutcome outcome) {
            if (*ended)
                return;
            *ended = true;
            deliverKeychainOutcome(context, done, std::move(outcome));
            queue->busy = false;
            startNext(queue);
        };
        QObject::connect(job, &QKeychain::Job::finished, job, [end, interpret](QKeychain::Job *finished) {
            end(interpret(*finished));
            finished->deleteLater();
        });
        // A job that never answers stays behind and deletes itself if it
        // ever does.
        QTimer::singleShot(kJobTimeoutMs, job, [end] {
            end({KeychainOutcome::Result::failed, std::nullopt, QStringLiteral("系统 Keychain 没有回应")});
        });
        job->start();
    });
    startNext(queue);
}

void enqueue(const std::shared_ptr<Queue> &queue, const QString &service, MakeJob make, Interpret interpret,
             QObject *context, Keychain::Done done)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        deliverKeychainOutcome(context, std::move(done), failure(QKeychain::NoBackendAvailable));
        return;
    }
    // Queued also from the application's thread: the job starts after the
    // caller's work, never inside its call.
    QMetaObject::invokeMethod(
        app,
        [=, target = QPointer<QObject>(context)] {
            startInTurn(queue, service, make, interpret, target, done);
        },
        Qt::QueuedConnection);
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service)
    : m_service(std::move(service))
    , m_queue(std::make_shared<JobQueue>())
{ }

QString SecretServiceKeychain::service() const
{
    return m_service;
}

void SecretServiceKeychain::read(const QString &account, QObject *context, Done done)
{
    enqueue(m_queue, m_service, jobFor<QKeychain::ReadPasswordJob>(account), readOutcome, context,
            std::move(done));
}

void SecretServiceKeychain::write(const QString &account, const QString &value, QObject *context, Done done)
{
    enqueue(
        m_queue, m_service,
        [account, value](const QString &service) {
            // The Secret Service replaces an item with the same attributes,
            // so one store is both the update and the add.
            auto *job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setTextData(value);
            return job;
        },
        writeOutcome, context, std::move(done));
}

void SecretServiceKeychain::remove(const QString &account, QObject *context, Done done)
{
    enqueue(m_queue, m_service, jobFor<QKeychain::DeletePasswordJob>(account), removeOutcome, context,
            std::move(done));
}

void SecretServiceKeychain::holdJobs()
{
    m_queue->held = true;
}

void SecretServiceKeychain::releaseJobs()
{
    m_queue->held = false;
    startNext(m_queue);
}

namespace {

const std::shared_ptr<SecretServiceKeychain> &systemInstance()
{
    static const auto keychain = std::make_shared<SecretServiceKeychain>();
    return keychain;
}

} // namespace

std::shared_ptr<Keychain> systemKeychain()
{
    return systemInstance();
}

SecretServiceKeychain &systemSecretService()
{
    return *systemInstance();
}

} // namespace korva::platform
