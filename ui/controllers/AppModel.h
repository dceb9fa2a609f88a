#pragma once

#include "AnswerStreamer.h"
#include "AnswerTarget.h"
#include "AttachmentDraft.h"
#include "ProviderStore.h"
#include "RequestKey.h"
#include "StoreProblemTexts.h"

#include "platform/Keychain.h"
#include "records/AppSettings.h"
#include "records/Attachment.h"
#include "records/Attachments.h"
#include "records/Session.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <future>
#include <optional>

#include <QAbstractListModel>
class QNetworkAccessManager;

namespace korva {

class MessageListModel;
class SessionListModel;
class Store;
class UsageStore;

// What the app model works with. The product uses the shared instances;
// tests hand in their own over a temporary folder and an in-memory keychain.
struct AppModelServices
{
    Store *store = nullptr; // sessions, settings, default key; its folder
        // also holds persona, memory and attachments
    ProviderStore *providers = nullptr; // channels and their keys
    UsageStore *usage = nullptr;
    // None: the process's shared manager, made when the first request
    // needs it (making one costs the start time and memory).
    QNetworkAccessManager *network = nullptr;

    static AppModelServices shared();
};

// The application's one controller: the conversations, which one is
// current, the settings, and the chat itself. Answers stream into the
// conversation they were asked in (see AnswerStreamer), whatever the user
// does with the list meanwhile. The settings' channel and the channel store's
// entry for it are one: a change of either shows in the other.
class AppModel : public QObject, private AnswerTarget
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel *sessions READ sessionModel CONSTANT)
    // The current conversation's messages.
    Q_PROPERTY(QAbstractListModel *messages READ messageModel CONSTANT)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY sessionCountChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY currentChanged)
    Q_PROPERTY(QString currentMode READ currentMode NOTIFY currentChanged)
    Q_PROPERTY(QString currentModeLabel READ currentModeLabel NOTIFY currentChanged)
    Q_PROPERTY(int currentMessageCount READ currentMessageCount NOTIFY currentChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    // "" when there is nothing to show.
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)
    // The default key, masked.
    Q_PROPERTY(QString apiKeyMasked READ apiKeyMasked NOTIFY apiKeyMaskedChanged)
    // The key requests carry, masked, and where it comes from (see
    // RequestKey::description).
    Q_PROPERTY(QString requestKeyText READ requestKeyText NOTIFY requestKeyChanged)
    // Why the last change of the default key did not happen
    // ("Key 没有保存：…"); "" after one that did.
    Q_PROPERTY(QString keyWriteProblem READ keyWriteProblem NOTIFY keyWriteProblemChanged)
    // Whether the default key can be kept at all, and if not, why ("" when
    // unknown), as the keychain's last answer showed.
    Q_PROPERTY(bool keychainAvailable READ keychainAvailable NOTIFY keychainStatusChanged)
    Q_PROPERTY(QString keychainReason READ keychainReason NOTIFY keychainStatusChanged)
    // While saves of the stored files fail: "保存失败：…", the changes being
    // in memory only; "" once they are written again.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY storeProblemsChanged)
    // Which damaged files were kept aside, and what the app started with
    // instead; "" when none, or once dismissed.
    Q_PROPERTY(QString storeNotice READ storeNotice NOTIFY storeProblemsChanged)
    Q_PROPERTY(QString pendingSystem READ pendingSystem WRITE setPendingSystem NOTIFY pendingSystemChanged)
    Q_PROPERTY(bool isBootstrapped READ isBootstrapped NOTIFY isBootstrappedChanged)
    // False from a start that showed the first conversation while the rest
    // of the file was still being read, until the rest is in the list.
    Q_PROPERTY(bool hasAllSessions READ hasAllSessions NOTIFY hasAllSessionsChanged)

    // The settings in force, field by field; changes are kept in memory
    // until saveSettings().
    Q_PROPERTY(QString providerName READ providerName WRITE setProviderName NOTIFY settingsChanged)
    Q_PROPERTY(QString providerBaseURL READ providerBaseURL WRITE setProviderBaseURL NOTIFY settingsChanged)
    Q_PROPERTY(QString providerModel READ providerModel WRITE setProviderModel NOTIFY settingsChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY settingsChanged)
    Q_PROPERTY(int maxTokens READ maxTokens WRITE setMaxTokens NOTIFY settingsChanged)
    Q_PROPERTY(QString defaultMode READ defaultMode WRITE setDefaultMode NOTIFY settingsChanged)
    Q_PROPERTY(bool streamEnabled READ streamEnabled WRITE setStreamEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool speakEnabled READ speakEnabled WRITE setSpeakEnabled NOTIFY settingsChanged)

    Q_PROPERTY(korva::ProviderStore *providerStore READ providerStore CONSTANT)
    // The models the last connection test that listed any found, for the
    // model field to offer; empty until then.
    Q_PROPERTY(QStringList listedModels READ listedModels NOTIFY listedModelsChanged)

public:
    // Over the shared store, channels, usage ledger and network manager.
    explicit AppModel(QObject *parent = nullptr);
    explicit AppModel(AppModelServices services, QObject *parent = nullptr);
    // Saves the conversations when an answer is still on its way.
    ~AppModel() override;

    // Loads the conversations and settings; the current channel becomes the
    // settings' provider (not saved). The first conversation is current.
    // The keys are not waited for: they are read as the stores are made.
    // When the store is still reading the conversations ahead (the app's
    // start) and has read the first one, bootstrap() takes that one alone
    // and the rest follow at the end of the list once read; until then the
    // conversations are not saved (a save would write the first alone):
    // changes made meanwhile are saved with the rest.
    Q_INVOKABLE void bootstrap();
    // Whether bootstrap() would find what it shows already read (ahead,
    // while the window was built), so the window can show it in its first frame.
    Q_INVOKABLE bool canBootstrapAtOnce() const;
    bool hasAllSessions() const { return !m_restPending; }
    // Runs `then` once every conversation is in the list: at once, or when
    // the rest of a start's read has joined it (a read held for the first
    // frame is let go). For what needs them all: an export of all, an
    // import's check for duplicates. Never waits; dropped with `context`.
    void whenAllSessions(QObject *context, std::function<void()> then);
    // Puts the rest of the conversations in the list now if they are still
    // being read, waiting for them: for the end.
    void completeSessions();

    const QList<Session> &sessions() const { return m_sessions; }
    // The list models behind the "sessions" and "messages" properties.
    QAbstractListModel *sessionModel() const;
    QAbstractListModel *messageModel() const;
    int sessionCount() const { return int(m_sessions.size()); }
    int currentIndex() const { return m_currentIndex; }
    // Clamped to the list.
    void setCurrentIndex(int index);
    // The current conversation; an empty list first gets a new one.
    Session current();
    const QList<Message> &currentMessages() const;

    const AppSettings &settings() const { return m_settings; }
    // In memory only, like the screens' edits; saveSettings() writes them.
    void setSettings(const AppSettings &settings);

    bool isStreaming() const { return m_answers.isStreaming(); }
    const QString &errorText() const { return m_errorText; }
    void setErrorText(const QString &text);
    const QString &apiKeyMasked() const { return m_apiKeyMasked; }
    QString requestKeyText() const { return m_requestKey.description(); }
    const QString &keyWriteProblem() const { return m_keyWriteProblem; }
    bool keychainAvailable() const { return m_keychain.available; }
    const QString &keychainReason() const { return m_keychain.reason; }
    const QString &saveProblem() const { return m_saveProblem; }
    const QString &storeNotice() const { return m_storeNotice; }
    Q_INVOKABLE void dismissStoreNotice();
    const QString &pendingSystem() const { return m_pendingSystem; }
    void setPendingSystem(const QString &text);
    bool isBootstrapped() const { return m_isBootstrapped; }

    // The key a request carries: the one stored for the settings' channel
    // when it is not empty, else the default key.
    RequestKey &requestKey() { return m_requestKey; }
    QNetworkAccessManager &network() const;
    // The app folder of the model's store, where the screens open their own
    // persona, memory and worldbook stores.
    QString folder() const;
    ProviderStore *providerStore() const { return m_providers; }
    const QStringList &listedModels() const { return m_listedModels; }
    UsageStore *usageStore() const { return m_usage; }

    // A new conversation in the default mode, first in the list and current.
    Q_INVOKABLE void newSession();
    // Removes the conversations at these positions. The current conversation
    // stays current; when it is removed, the one after it (or the last)
    // becomes current. The last one removed leaves a new one.
    Q_INVOKABLE void deleteAt(const QList<int> &positions);
    // Puts the conversations of the last removal back at their positions,
    // current again if one of them was, and saves; the new one that removal
    // left goes again while it is still empty. False when there is nothing
    // to put back (nothing removed, or already put back).
    Q_INVOKABLE bool undoDelete();
    Q_INVOKABLE void persist();
    // The settings' channel fields also go to that channel in the channel
    // store.
    Q_INVOKABLE void saveSettings();
    // Trimmed; a blank key deletes the default key. Ends with apiKeyWritten.
    Q_INVOKABLE void setAPIKey(const QString &key);

    // Asks for an answer in the current conversation. False when nothing was
    // sent: no key (errorText says so), or blank text. While the keys are
    // still being read, the question is added at once and the answer is
    // asked for once they are.
    bool send(const QString &text, const QList<Attachment> &attachments);
    Q_INVOKABLE bool send(const QString &text);
    // The chat screen's send press: the draft's items go with the text and
    // leave the draft (their copies stay). Attachments without text, or no
    // key, send nothing and leave the draft as it is. True when the typed
    // text has been taken and the input can be emptied.
    Q_INVOKABLE bool sendDraft(const QString &text, korva::AttachmentDraft *draft);
    // Cancels the newest answer; what has arrived stays.
    Q_INVOKABLE void stop();
    // Drops a trailing answer and asks again with the conversation up to its
    // last user message, which is not repeated.
    Q_INVOKABLE void regenerate();
    // A role-play turn: `system` goes in front of the system prompt until an
    // answer succeeds.
    Q_INVOKABLE void beginTavern(const QString &system, const QString &user);
    Q_INVOKABLE void continueTavern(const QString &text);

    // One sentence about the current channel for the settings screen, given
    // on a later turn of the event loop (see ConnectionTest).
    void testConnection(std::function<void(const QString &text)> done);
    // Emits connectionTested and calls `callback` with the text, if given.
    Q_INVOKABLE void testConnection(const QJSValue &callback = QJSValue());

    // The screens' own changes.
    // Mode chip: the current conversation's mode and the default mode; saves
    // the settings (the conversation list goes with the next save).
    Q_INVOKABLE void setCurrentMode(const QString &mode);
    void setCurrentMode(WritingMode mode);
    // Channel choice: the channel becomes the settings' provider, saved.
    void chooseProvider(const Provider &provider);
    Q_INVOKABLE bool chooseProvider(const QString &idText);
    // Import: the new conversations go in front and are saved; the current
    // conversation stays current.
    void importSessions(const QList<Session> &imported);
    // A finished conversation made elsewhere goes first, becomes current and
    // is saved.
    void insertSession(const Session &session);
    // The write screen's "存为会话": a question and its answer as a new
    // conversation titled from the question.
    Q_INVOKABLE void saveAsSession(const QString &userText, const QString &answerText);

    static QString attachmentsNeedTextNote() { return QStringLiteral("先写一句话，再连同附件一起发送"); }

signals:
    void sessionCountChanged();
    void currentIndexChanged();
    void currentChanged();
    void isStreamingChanged();
    void errorTextChanged();
    void apiKeyMaskedChanged();
    void requestKeyChanged();
    void keyWriteProblemChanged();
    // A change of the default key has ended, stored or not.
    void apiKeyWritten(bool stored);
    void keychainStatusChanged();
    void storeProblemsChanged();
    void pendingSystemChanged();
    void isBootstrappedChanged();
    void hasAllSessionsChanged();
    void settingsChanged();
    void connectionTested(const QString &text);
    void listedModelsChanged();

private:
    QString currentId() const;
    QString currentTitle() const;
    QString currentMode() const;
    QString currentModeLabel() const;
    int currentMessageCount() const;

    QString providerName() const { return m_settings.provider.name; }
    QString providerBaseURL() const { return m_settings.provider.baseURL; }
    QString providerModel() const { return m_settings.provider.model; }
    double temperature() const { return m_settings.temperature; }
    int maxTokens() const { return int(m_settings.maxTokens); }
    QString defaultMode() const;
    bool streamEnabled() const { return m_settings.streamEnabled; }
    bool speakEnabled() const { return m_settings.speakEnabled; }
    void setProviderName(const QString &name);
    void setProviderBaseURL(const QString &url);
    void setProviderModel(const QString &model);
    void setTemperature(double temperature);
    void setMaxTokens(int maxTokens);
    void setDefaultMode(const QString &mode);
    void setStreamEnabled(bool enabled);
    void setSpeakEnabled(bool enabled);
    template <typename Edit>
    void editSettings(Edit &&edit);

    // List-level changes. Each one announces its rows, and resets the
    // message list when another conversation becomes current.
    struct ListState
    {
        qsizetype count;
        int index;
        QUuid currentId;
    };
    ListState listState() const;
    // Announces what changed since `before`.
    void announce(const ListState &before);
    const Session *currentSession() const;
    // -1 for none.
    qsizetype rowOf(const QUuid &sessionId) const;
    void ensureSession();
    // Starts reading every conversation after a start that showed the first
    // alone; false when no thread could be had for it.
    bool readRestOfSessions();
    void insertAtTop(const QList<Session> &sessions, int currentIndex);

    // Changes inside one conversation, also for the answers streaming in.
    Place find(const QUuid &sessionId, const QUuid &messageId, qsizetype rowHint) const override;
    const Message &messageAt(Place place) const override;
    void appendMessage(qsizetype row, const Message &message) override;
    void appendText(Place place, const QString &text) override;
    void removeMessage(Place place) override;
    void saveConversations() override { persist(); }
    void retitle(qsizetype row);

    void refreshMaskedKey();
    void refreshKeychainStatus();
    void refreshStoreProblems();
    void setKeyWriteProblem(const QString &problem);
    // True when the keys are known and there is none; errorText says so.
    bool refusedForNoKey();
    // The settings' channel takes the channel store's entry for it, and the
    // other way round.
    void followChannel();
    void updateChannelFromSettings();

    // Adds the empty answer to the conversation at `row` and asks for it
    // with `history`.
    void startAnswer(qsizetype row, const QList<Message> &history);
    static QString systemPrompt(const QString &folder, WritingMode mode, const QString &pendingSystem);

    Store *m_store;
    ProviderStore *m_providers;
    UsageStore *m_usage;
    QNetworkAccessManager *m_network;
    Attachments m_attachments;

    QList<Session> m_sessions;
    int m_currentIndex = 0;
    // What the last deleteAt() removed, for undoDelete().
    struct Removal
    {
        QList<std::pair<int, Session>> rows; // by ascending position
        QUuid current; // the current one before
        QUuid placeholder; // the new one left, if any
    };
    std::optional<Removal> m_lastRemoval;
    // A start that showed the first conversation alone: which one it was,
    // and whether a save waits for the rest.
    bool m_restPending = false;
    std::future<QList<Session>> m_allSessions; // while pending: every one, as read
    QUuid m_firstShownId;
    bool m_saveAfterRest = false;
    // The rest did not read: the first conversation is what is left.
    AfterDamage m_sessionsAfterDamage = AfterDamage::startedAfresh;
    AppSettings m_settings = AppSettings::makeDefault();
    QString m_errorText;
    QString m_apiKeyMasked = QStringLiteral("未配置");
    QString m_keyWriteProblem;
    platform::KeychainAvailability m_keychain{true, {}};
    QString m_saveProblem;
    QString m_storeNotice;
    QString m_pendingSystem;
    QStringList m_listedModels;
    bool m_isBootstrapped = false;

    SessionListModel *m_sessionModel;
    MessageListModel *m_messageModel;

    RequestKey m_requestKey;
    // Declared last: unfinished answers are dropped before the conversations.
    AnswerStreamer m_answers;
};

} // namespace korva
