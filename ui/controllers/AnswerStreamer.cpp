#include "AnswerStreamer.h"

#include "OffThread.h"
#include "RequestKey.h"

#include "client/ApiClient.h"
#include "client/ChatRequestBody.h"
#include "usage/UsageStore.h"

#include <QDateTime>

#include <optional>
#include <utility>

namespace korva {

namespace {

// About one frame: pieces are handed on at most this often.
constexpr int frameMs = 16;

} // namespace

// One answer on its way: what it was asked with, the message its pieces go
// into, and the request that brings them once the key is known. It owns the
// request; waits on the key end with it.
class AnswerStreamer::Answer : public QObject
{
public:
    using QObject::QObject;

    AnswerRequest request;
    // Made off the window's thread; the key once known.
    std::optional<QList<Message>> history; // as sent
    QByteArray body;
    std::optional<QString> key;
    QUuid messageId;
    QString joined; // pieces not yet handed on
    qsizetype rowHint = 0; // where the conversation was last seen
    ChatCall *call = nullptr;
    bool ended = false;
};

AnswerStreamer::AnswerStreamer(AnswerTarget &target, RequestKey &key,
                               std::function<QNetworkAccessManager &()> network, UsageStore *usage,
                               QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_key(key)
    , m_network(std::move(network))
    , m_usage(usage)
{
    m_nextFrame.setSingleShot(true);
    m_nextFrame.setInterval(frameMs);
    m_nextFrame.setTimerType(Qt::CoarseTimer);
    connect(&m_nextFrame, &QTimer::timeout, this, qOverload<>(&AnswerStreamer::handOnJoined));
    m_progressSave.setInterval(progressSaveIntervalMs);
    connect(&m_progressSave, &QTimer::timeout, this, &AnswerStreamer::saveProgress);
}

AnswerStreamer::~AnswerStreamer()
{
    // Deleting an unfinished call abandons it without finished().
    qDeleteAll(std::exchange(m_answers, {}));
}

void AnswerStreamer::start(AnswerRequest request)
{
    const Message placeholder(QUuid::createUuid(), Role::assistant, QString(),
                              QDateTime::currentDateTimeUtc(), std::nullopt, {});
    m_target.appendMessage(request.row, placeholder);
    auto *answer = new Answer(this);
    answer->rowHint = request.row;
    answer->messageId = placeholder.id;
    answer->request = std::move(request);
    m_answers.append(answer);
    m_newest = answer;
    setStreaming(true);
    // Saved now as well, so the question survives a crash during the answer.
    m_target.saveConversations();
    if (!m_progressSave.isActive())
        m_progressSave.start();
    struct Made
    {
        QList<Message> history;
        QByteArray body;
    };
    runOffThread(
        answer,
        [prompt = answer->request.prompt, settings = answer->request.settings, mode = answer->request.mode] {
            AnswerPrompt made = prompt();
            QByteArray body = chatRequestBody(settings, made.systemPrompt, made.history, mode, true);
            return Made{std::move(made.history), std::move(body)};
        },
        [this](Answer *answer, Made made) {
            answer->history = std::move(made.history);
            answer->body = std::move(made.body);
            askWhenReady(*answer);
        });
    m_key.whenKnown(answer, [this, answer](const QString &key) {
        answer->key = key;
        askWhenReady(*answer);
    });
}

void AnswerStreamer::askWhenReady(Answer &answer)
{
    if (answer.ended || answer.call || !answer.key)
        return;
    if (answer.key->isEmpty()) {
        end(answer, false, ApiError::noKey().description());
        return;
    }
    if (!answer.history)
        return;
    ApiClient client(answer.request.settings, *answer.key, m_network());
    answer.call = client.streamBody(std::exchange(answer.body, {}),
                                    [this, &answer](const QString &piece) { pieceArrived(answer, piece); });
    answer.call->setParent(&answer);
    connect(answer.call, &ApiCall::finished, this, [this, &answer] { callEnded(answer); });
}

void AnswerStreamer::stop()
{
    if (m_newest) {
        if (m_newest->call)
            m_newest->call->cancel();
        else
            end(*m_newest, false, ClientError::cancelled().description());
    }
    setStreaming(false);
}

AnswerTarget::Place AnswerStreamer::placeOf(Answer &answer) const
{
    const AnswerTarget::Place place
        = m_target.find(answer.request.sessionId, answer.messageId, answer.rowHint);
    if (place.found())
        answer.rowHint = place.row;
    return place;
}

void AnswerStreamer::pieceArrived(Answer &answer, const QString &piece)
{
    answer.joined += piece;
    if (!m_nextFrame.isActive())
        m_nextFrame.start();
}

void AnswerStreamer::handOnJoined()
{
    for (Answer *answer : std::as_const(m_answers))
        handOnJoined(*answer);
}

void AnswerStreamer::handOnJoined(Answer &answer)
{
    if (answer.joined.isEmpty())
        return;
    const AnswerTarget::Place place = placeOf(answer);
    if (place.found()) {
        m_target.appendText(place, answer.joined);
        m_unsavedPieces = true;
    }
    answer.joined.clear();
}

void AnswerStreamer::saveProgress()
{
    if (!std::exchange(m_unsavedPieces, false))
        return;
    m_target.saveConversations();
}

void AnswerStreamer::callEnded(Answer &answer)
{
    const ChatCall &call = *answer.call;
    if (call.succeeded())
        end(answer, true, call.answer());
    else
        end(answer, false, call.error() ? call.error()->description() : QString());
}

void AnswerStreamer::end(Answer &answer, bool succeeded, const QString &text)
{
    answer.ended = true;
    handOnJoined(answer);
    if (succeeded) {
        // The text in the conversation is the one built from the pieces; the
        // whole answer goes to the ledger only.
        if (m_usage) {
            const AppSettings &settings = answer.request.settings;
            m_usage->record(answer.request.sessionId, settings.provider.model, settings.provider.name,
                            answer.history.value_or(QList<Message>()), text, QDateTime::currentDateTimeUtc());
        }
        emit this->succeeded();
    } else {
        emit failed(text);
        const AnswerTarget::Place place = placeOf(answer);
        if (place.found() && m_target.messageAt(place).text.isEmpty())
            m_target.removeMessage(place);
    }
    // An older answer that ends while a newer one streams leaves the state
    // to the newer one.
    if (&answer == m_newest) {
        m_newest = nullptr;
        setStreaming(false);
    }
    m_target.saveConversations();
    m_answers.removeOne(&answer);
    if (m_answers.isEmpty()) {
        m_progressSave.stop();
        m_unsavedPieces = false;
    }
    answer.deleteLater();
}

void AnswerStreamer::setStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    emit isStreamingChanged();
}

} // namespace korva
