#pragma once

#include "client/ClientError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QNetworkReply;

namespace korva {

// One request to the model service, from sending to its result. The caller
// owns the call; finished() is emitted exactly once, never from inside the
// call that started it, and the result accessors of the subclasses are valid
// from then on. Delete a call with deleteLater() when it has finished;
// deleting an unfinished call abandons its request without finished().
class ApiCall : public QObject
{
    Q_OBJECT
public:
    ~ApiCall() override;

    bool isFinished() const { return m_finished; }
    bool succeeded() const { return m_finished && !m_error; }
    // Set when the call finished with a failure.
    const std::optional<ClientError> &error() const { return m_error; }

public slots:
    // Ends an unfinished call at once with the cancellation error and aborts
    // its request; results already handed out (stream pieces) stand.
    void cancel();

signals:
    void finished();

protected:
    ApiCall() = default;

    friend class ApiClient;
    // Reads `reply` (the call takes it over) as its bytes arrive. `key`, the
    // key the request carries, is masked in every error text of the call.
    // A redirect that the request's policy refused (see
    // ApiClient::request()) fails the call with the place it led to. When
    // nothing moves either way for `quietMs`, the call fails as timed out.
    void start(QNetworkReply *reply, const QString &key, int quietMs);
    // Fails before anything is sent; finished() follows on the next turn of
    // the event loop so that the caller can connect to it first.
    void failBeforeSending(ApiError error);

    // Bytes of the body as they arrive, valid during the call only. By
    // default they are collected in body() for replyEnded(): an error body
    // as far as its text needs, then replyEnded() comes at once; a whole
    // reply up to a limit, past which the call fails as too long.
    virtual void bytesArrived(QByteArrayView bytes);
    // The reply was an HTTP response with `status` and its body arrived
    // without a transport error, or an error body was read as far as it is
    // needed. The subclass must succeed or fail here.
    virtual void replyEnded(int status) = 0;

    const QByteArray &body() const { return m_body; }
    // Appends `bytes` to `collected` while it stays within `limit`. Past it,
    // keeps what fits (without a cut UTF-8 sequence) and returns false.
    static bool collectWithin(QByteArray &collected, QByteArrayView bytes, qsizetype limit);
    // How much of a body is kept: an error body's text needs little, a
    // whole reply is parsed at the end.
    static qsizetype bodyLimit(int status);
    // The response header of that name, empty when absent.
    QByteArray responseHeader(const QByteArray &name) const;
    // The HTTP status of the reply, 0 before the head arrived or when the
    // reply is not HTTP.
    int responseStatus() const;

    // Ends the call; an unfinished request is aborted. Subclasses call
    // exactly one of them, once.
    void succeed();
    void fail(ClientError error);

    static bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

    // A reply text with the request's key masked: a service may quote the
    // key it was sent, and error texts show reply texts.
    QString withoutKey(QString text) const;
    // The key the request carries.
    const QString &requestKey() const { return m_key; }

private:
    // Reads now when a chunk's worth is waiting, else soon: the transport
    // hands over every segment on its own, and reading each at once costs a
    // wakeup of its thread per segment.
    void bytesWaiting();
    void pump();
    void endOfReply();
    void finish();
    void releaseReply();

    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QByteArray m_readBuffer;
    QTimer m_drainSoon;
    // The inactivity timeout. Qt's own transfer timeout re-arms itself
    // through a queued call for every segment; this one is re-armed once
    // per read.
    QTimer m_quiet;
    std::optional<ClientError> m_error;
    QString m_key;
    bool m_finished = false;
    bool m_replyDone = false;
    bool m_pumping = false;
};

} // namespace korva
