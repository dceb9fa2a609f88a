#pragma once

#include "AnswerTarget.h"

#include "records/AppSettings.h"
#include "records/Message.h"
#include "records/WritingMode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>

class QNetworkAccessManager;

namespace korva {

class ChatCall;
class RequestKey;
class UsageStore;

// What an answer's request says besides the settings.
struct AnswerPrompt
{
    QList<Message> history; // as sent, ending with the question
    QString systemPrompt;
};

// What one answer is asked with, fixed when it is asked for.
struct AnswerRequest
{
    qsizetype row = -1; // the conversation the answer goes into
    QUuid sessionId;
    WritingMode mode = WritingMode::normal;
    AppSettings settings;
    // Run on a worker thread, since it may read files (the persona and
    // memory notes, attachments): it owns copies of all it needs.
    std::function<AnswerPrompt()> prompt;
};

// Streams answers into their conversations. Each answer is an empty assistant
// message at first, asked for once the request key is known and its request
// has been made off the window's thread (the prompt, the body's JSON), and filled piece
// by piece: the pieces that arrive within one frame's time are joined and
// handed to the conversation together, so that a flood of pieces never keeps
// the window from drawing. At its end a success is recorded in the usage ledger; a failure
// gives its error text and removes the message when nothing arrived. The
// conversations are saved when an answer starts, every few seconds while
// pieces arrive (so a crash keeps most of a long answer), and when it ends;
// never piece by piece. Answers may overlap: each fills its own message; the newest
// is the one stop() cancels, and its end ends the streaming state.
class AnswerStreamer : public QObject
{
    Q_OBJECT

public:
    AnswerStreamer(AnswerTarget &target, RequestKey &key, std::function<QNetworkAccessManager &()> network,
                   UsageStore *usage, QObject *parent = nullptr);
    // Unfinished answers are abandoned without reporting back.
    ~AnswerStreamer() override;

    // Adds the empty answer and asks for it.
    void start(AnswerRequest request);
    // Cancels the newest answer; what has arrived stays.
    void stop();
    bool isStreaming() const { return m_isStreaming; }
    // Whether any answer has not ended yet, the newest or an older one.
    bool hasUnfinishedAnswers() const { return !m_answers.isEmpty(); }

    static constexpr int progressSaveIntervalMs = 3000;

signals:
    void isStreamingChanged();
    void succeeded();
    void failed(const QString &errorText);

private:
    class Answer;

    // Asks once both the key and the request are there.
    void askWhenReady(Answer &answer);
    // Every piece of every answer comes through here.
    void pieceArrived(Answer &answer, const QString &piece);
    // Hands the pieces joined so far to the conversations.
    void handOnJoined();
    void handOnJoined(Answer &answer);
    void callEnded(Answer &answer);
    // Every answer ends here, once, with the whole answer on success, else
    // the error text.
    void end(Answer &answer, bool succeeded, const QString &text);
    AnswerTarget::Place placeOf(Answer &answer) const;
    void setStreaming(bool streaming);
    void saveProgress();

    AnswerTarget &m_target;
    RequestKey &m_key;
    // Asked for at each request, so that none is made before the first.
    std::function<QNetworkAccessManager &()> m_network;
    UsageStore *m_usage;
    QList<Answer *> m_answers;
    QTimer m_nextFrame;
    Answer *m_newest = nullptr;
    bool m_isStreaming = false;
    QTimer m_progressSave;
    bool m_unsavedPieces = false;
};

} // namespace korva
