#include "AppModel.h"

#include "AttachmentDraft.h"
#include "AttachmentRequestText.h"
#include "MessageListModel.h"
#include "ProviderStore.h"
#include "SessionListModel.h"

#include "client/ApiClient.h"
#include "client/NetworkAccess.h"
#include "platform/UuidText.h"
#include "prompts/MemoryStore.h"
#include "prompts/PersonaStore.h"
#include "prompts/Prompts.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace korva {

namespace {

QString connectionTestText(const ModelListCall &call)
{
    if (!call.succeeded())
        return call.error() ? call.error()->description() : QString();
    const QStringList &models = call.models();
    if (models.isEmpty())
        return QStringLiteral("连通正常（没返回模型列表）");
    return QStringLiteral("连通正常，可用模型 %1 个：").arg(models.size())
           + models.first(std::min<qsizetype>(3, models.size())).join(QStringLiteral("、"));
}

Message newMessage(Role role, const QString &text, const QList<Attachment> &attachments = {})
{
    return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc(), std::nullopt,
                   attachments);
}

} // namespace

// One answer on its way: the conversation it belongs to (by id, with the
// row where it was last seen) and the request that brings it.
struct AppModel::Answer
{
    QUuid sessionId;
    qsizetype rowHint = 0;
    QUuid messageId; // the message the pieces go into
    QList<Message> history; // as sent
    ChatCall *call = nullptr;
};

AppModelServices AppModelServices::shared()
{
    return {&Store::shared(), &ProviderStore::shared(), &UsageStore::shared(),
            &sharedNetworkAccess()};
}

AppModel::AppModel(QObject *parent) : AppModel(AppModelServices::shared(), parent) {}

AppModel::AppModel(AppModelServices services, QObject *parent)
    : QObject(parent)
    , m_store(services.store)
    , m_providers(services.providers)
    , m_usage(services.usage)
    , m_network(services.network)
    , m_attachments(m_store->folder())
    , m_sessionModel(new SessionListModel(this, this))
    , m_messageModel(new MessageListModel(this, m_attachments, this))
{
}

AppModel::~AppModel()
{
    // Unfinished requests are abandoned without reporting back.
    for (const auto &answer : m_answers)
        delete answer->call;
}

void AppModel::bootstrap()
{
    QList<Session> loaded = m_store->loadSessions();
    if (loaded.isEmpty())
        loaded.append(Session::makeNew(WritingMode::normal));
    const ListState before = listState();
    m_messageModel->resetting([&] {
        m_sessionModel->resetting([&] {
            m_sessions = std::move(loaded);
            m_currentIndex = 0;
        });
    });
    announce(before);
    emit currentChanged();

    AppSettings settings = m_store->loadSettings();
    if (m_providers) {
        if (const auto channel = m_providers->current())
            settings.provider = *channel;
    }
    setSettings(settings);
    refreshMaskedKey();
    refreshKeychainStatus();
    if (!m_isBootstrapped) {
        m_isBootstrapped = true;
        emit isBootstrappedChanged();
    }
}

// ---- the list of conversations ----

AppModel::ListState AppModel::listState() const
{
    const Session *shown = currentSession();
    return {m_sessions.size(), m_currentIndex, shown ? shown->id : QUuid()};
}

void AppModel::announce(const ListState &before)
{
    const ListState after = listState();
    if (after.count != before.count)
        emit sessionCountChanged();
    if (after.index != before.index)
        emit currentIndexChanged();
    if (after.count != before.count || after.index != before.index)
        m_sessionModel->allRowsChanged({SessionListModel::IsCurrentRole});
    if (after.currentId != before.currentId)
        emit currentChanged();
}

const Session *AppModel::currentSession() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_sessions.size())
        return nullptr;
    return &m_sessions.at(m_currentIndex);
}

const QList<Message> &AppModel::currentMessages() const
{
    static const QList<Message> none;
    const Session *shown = currentSession();
    return shown ? shown->messages.list() : none;
}

Session AppModel::current()
{
    ensureSession();
    return m_sessions.at(m_currentIndex);
}

void AppModel::ensureSession()
{
    if (m_sessions.isEmpty())
        insertAtTop({Session::makeNew(WritingMode::normal)}, 0);
}

void AppModel::insertAtTop(const QList<Session> &sessions, int currentIndex)
{
    if (sessions.isEmpty())
        return;
    const ListState before = listState();
    const qsizetype count = sessions.size();
    const QUuid nextShown = currentIndex < count ? sessions.at(currentIndex).id
                                                 : m_sessions.value(currentIndex - count).id;
    const auto insert = [&] {
        m_sessionModel->inserting(0, int(count - 1), [&] {
            for (qsizetype i = count - 1; i >= 0; --i)
                m_sessions.prepend(sessions.at(i));
        });
        m_currentIndex = currentIndex;
    };
    if (nextShown != before.currentId || !currentSession())
        m_messageModel->resetting(insert);
    else
        insert();
    announce(before);
}

void AppModel::setCurrentIndex(int index)
{
    const int clamped = std::clamp(index, 0, std::max(0, int(m_sessions.size()) - 1));
    if (clamped == m_currentIndex)
        return;
    const ListState before = listState();
    m_messageModel->resetting([&] { m_currentIndex = clamped; });
    announce(before);
}

void AppModel::newSession()
{
    insertAtTop({Session::makeNew(m_settings.defaultMode)}, 0);
    persist();
}

void AppModel::deleteAt(const QList<int> &positions)
{
    QList<int> rows;
    for (int row : positions) {
        if (row >= 0 && row < m_sessions.size() && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());

    // Work the outcome out first: the message list is reset only when
    // another conversation becomes current.
    QList<Session> remaining = m_sessions;
    for (int row : std::as_const(rows))
        remaining.removeAt(row);
    const qsizetype remainingCount = std::max<qsizetype>(1, remaining.size());
    const int nextIndex = int(std::min<qsizetype>(remainingCount - 1, m_currentIndex));
    const ListState before = listState();
    const bool switches = remaining.isEmpty() || remaining.at(nextIndex).id != before.currentId;
    remaining.clear();

    const auto remove = [&] {
        for (int row : std::as_const(rows))
            m_sessionModel->removing(row, row, [&] { m_sessions.removeAt(row); });
        if (m_sessions.isEmpty()) {
            m_sessionModel->inserting(
                0, 0, [&] { m_sessions.append(Session::makeNew(WritingMode::normal)); });
        }
        m_currentIndex = nextIndex;
    };
    if (switches)
        m_messageModel->resetting(remove);
    else
        remove();
    announce(before);
    persist();
}

void AppModel::importSessions(const QList<Session> &imported)
{
    insertAtTop(imported, m_currentIndex);
    persist();
}

void AppModel::insertSession(const Session &session)
{
    insertAtTop({session}, 0);
    persist();
}

void AppModel::saveAsSession(const QString &userText, const QString &answerText)
{
    Session session = Session::makeNew(WritingMode::normal);
    session.messages = {newMessage(Role::user, userText), newMessage(Role::assistant, answerText)};
    session.retitleFromFirstMessage();
    insertSession(session);
}

void AppModel::persist()
{
    m_store->saveSessions(m_sessions);
}

// ---- one conversation ----

void AppModel::appendMessage(qsizetype row, const Message &message)
{
    const bool shown = row == m_currentIndex;
    const auto append = [&] { m_sessions[row].messages.append(message); };
    if (shown) {
        const int at = int(m_sessions.at(row).messages.size());
        m_messageModel->inserting(at, at, append);
    } else {
        append();
    }
    m_sessionModel->rowChanged(int(row), {SessionListModel::MessageCountRole});
    if (shown)
        emit currentChanged();
}

void AppModel::removeMessage(qsizetype row, qsizetype index)
{
    const bool shown = row == m_currentIndex;
    const auto remove = [&] { m_sessions[row].messages.removeAt(index); };
    if (shown) {
        m_messageModel->removing(int(index), int(index), remove);
    } else {
        remove();
    }
    m_sessionModel->rowChanged(int(row), {SessionListModel::MessageCountRole});
    if (shown)
        emit currentChanged();
}

void AppModel::retitle(qsizetype row)
{
    Session retitled = m_sessions.at(row);
    retitled.retitleFromFirstMessage();
    if (retitled.title == m_sessions.at(row).title)
        return;
    m_sessions[row].title = retitled.title;
    m_sessionModel->rowChanged(int(row), {Qt::DisplayRole, SessionListModel::TitleRole});
    if (row == m_currentIndex)
        emit currentChanged();
}

void AppModel::setCurrentMode(WritingMode mode)
{
    ensureSession();
    if (m_sessions.at(m_currentIndex).mode != mode) {
        m_sessions[m_currentIndex].mode = mode;
        m_sessionModel->rowChanged(m_currentIndex, {SessionListModel::ModeRole,
                                                    SessionListModel::ModeLabelRole});
        emit currentChanged();
    }
    editSettings([&](AppSettings &settings) { settings.defaultMode = mode; });
    saveSettings();
}

void AppModel::setCurrentMode(const QString &mode)
{
    if (const auto parsed = fromRawValue<WritingMode>(mode))
        setCurrentMode(*parsed);
}

QString AppModel::currentId() const
{
    const Session *shown = currentSession();
    return shown ? platform::uuidText(shown->id) : QString();
}

QString AppModel::currentTitle() const
{
    const Session *shown = currentSession();
    return shown ? shown->title : QString();
}

QString AppModel::currentMode() const
{
    const Session *shown = currentSession();
    return shown ? rawValue(shown->mode) : QString();
}

QString AppModel::currentModeLabel() const
{
    const Session *shown = currentSession();
    return shown ? label(shown->mode) : QString();
}

int AppModel::currentMessageCount() const
{
    return int(currentMessages().size());
}

QAbstractListModel *AppModel::sessionModel() const
{
    return m_sessionModel;
}

QAbstractListModel *AppModel::messageModel() const
{
    return m_messageModel;
}

// ---- settings and keys ----

void AppModel::setSettings(const AppSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

template <typename Edit>
void AppModel::editSettings(Edit &&edit)
{
    AppSettings edited = m_settings;
    std::forward<Edit>(edit)(edited);
    setSettings(edited);
}

QString AppModel::defaultMode() const
{
    return rawValue(m_settings.defaultMode);
}

void AppModel::setProviderName(const QString &name)
{
    editSettings([&](AppSettings &settings) { settings.provider.name = name; });
}

void AppModel::setProviderBaseURL(const QString &url)
{
    editSettings([&](AppSettings &settings) { settings.provider.baseURL = url; });
}

void AppModel::setProviderModel(const QString &model)
{
    editSettings([&](AppSettings &settings) { settings.provider.model = model; });
}

void AppModel::setTemperature(double temperature)
{
    editSettings([&](AppSettings &settings) { settings.temperature = temperature; });
}

void AppModel::setMaxTokens(int maxTokens)
{
    editSettings([&](AppSettings &settings) { settings.maxTokens = maxTokens; });
}

void AppModel::setDefaultMode(const QString &mode)
{
    if (const auto parsed = fromRawValue<WritingMode>(mode))
        editSettings([&](AppSettings &settings) { settings.defaultMode = *parsed; });
}

void AppModel::setStreamEnabled(bool enabled)
{
    editSettings([&](AppSettings &settings) { settings.streamEnabled = enabled; });
}

void AppModel::setSpeakEnabled(bool enabled)
{
    editSettings([&](AppSettings &settings) { settings.speakEnabled = enabled; });
}

void AppModel::saveSettings()
{
    m_store->saveSettings(m_settings);
    refreshMaskedKey();
}

void AppModel::setAPIKey(const QString &key)
{
    m_store->setAPIKey(key);
    refreshMaskedKey();
    refreshKeychainStatus();
}

void AppModel::refreshMaskedKey()
{
    const QString masked = m_store->maskedAPIKey();
    if (masked == m_apiKeyMasked)
        return;
    m_apiKeyMasked = masked;
    emit apiKeyMaskedChanged();
}

void AppModel::refreshKeychainStatus()
{
    const platform::KeychainAvailability status = m_store->keychainAvailability();
    if (status.available == m_keychain.available && status.reason == m_keychain.reason)
        return;
    m_keychain = status;
    emit keychainStatusChanged();
}

void AppModel::chooseProvider(const Provider &provider)
{
    editSettings([&](AppSettings &settings) { settings.provider = provider; });
    saveSettings();
}

bool AppModel::chooseProvider(const QString &idText)
{
    const auto id = platform::parseUuidText(idText);
    const auto channel = id && m_providers ? m_providers->provider(*id) : std::nullopt;
    if (!channel)
        return false;
    chooseProvider(*channel);
    return true;
}

QString AppModel::folder() const
{
    return m_store->folder();
}

QString AppModel::requestKey() const
{
    if (m_providers) {
        const std::optional<QString> channelKey =
            m_providers->keychain()->key(m_settings.provider.id);
        if (channelKey && !channelKey->isEmpty())
            return *channelKey;
    }
    return m_store->apiKey().value_or(QString());
}

// ---- published state ----

void AppModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void AppModel::setPendingSystem(const QString &text)
{
    if (text == m_pendingSystem)
        return;
    m_pendingSystem = text;
    emit pendingSystemChanged();
}

void AppModel::setStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    emit isStreamingChanged();
}

// ---- chat ----

bool AppModel::send(const QString &text)
{
    return send(text, {});
}

bool AppModel::send(const QString &text, const QList<Attachment> &attachments)
{
    const QString key = requestKey();
    if (key.isEmpty()) {
        setErrorText(ApiError::noKey().description());
        return false;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    ensureSession();
    const qsizetype row = m_currentIndex;
    appendMessage(row, newMessage(Role::user, trimmed, attachments));
    retitle(row);
    startAnswer(row, m_sessions.at(row).messages, key);
    return true;
}

bool AppModel::sendDraft(const QString &text, AttachmentDraft *draft)
{
    const QList<Attachment> items = draft ? draft->items() : QList<Attachment>();
    if (text.trimmed().isEmpty() && !items.isEmpty()) {
        draft->note(attachmentsNeedTextNote());
        return false;
    }
    if (requestKey().isEmpty()) {
        setErrorText(ApiError::noKey().description());
        return false;
    }
    if (draft) {
        draft->setItems({});
        draft->setErrorText(QString());
    }
    send(text, items);
    return true;
}

void AppModel::stop()
{
    if (m_task && m_task->call)
        m_task->call->cancel();
    setStreaming(false);
}

void AppModel::regenerate()
{
    ensureSession();
    const qsizetype row = m_currentIndex;
    const QList<Message> &messages = m_sessions.at(row).messages;
    if (!messages.isEmpty() && messages.last().role == Role::assistant)
        removeMessage(row, messages.size() - 1);

    const QList<Message> &kept = m_sessions.at(row).messages;
    qsizetype lastUser = kept.size() - 1;
    while (lastUser >= 0 && kept.at(lastUser).role != Role::user)
        --lastUser;
    if (lastUser < 0)
        return;
    const QString key = requestKey();
    if (key.isEmpty()) {
        setErrorText(ApiError::noKey().description());
        return;
    }
    startAnswer(row, kept.first(lastUser + 1), key);
}

void AppModel::beginTavern(const QString &system, const QString &user)
{
    setPendingSystem(system);
    send(user, {});
}

void AppModel::continueTavern(const QString &text)
{
    setPendingSystem(QString());
    send(text, {});
}

QString AppModel::systemPrompt(WritingMode mode) const
{
    // Opened afresh for every send, so the cards and notes saved last are used.
    const QString folder = m_store->folder();
    QString prompt = Prompts::system(mode);
    prompt = PersonaStore(folder).systemPrompt(prompt, QStringLiteral("{{char}}"),
                                               QStringLiteral("{{user}}"));
    prompt = MemoryStore(folder).systemPrompt(prompt);
    if (!m_pendingSystem.isEmpty())
        prompt = m_pendingSystem + QStringLiteral("\n\n") + prompt;
    return prompt;
}

void AppModel::startAnswer(qsizetype row, QList<Message> history, const QString &key)
{
    const Message placeholder = newMessage(Role::assistant, QString());
    appendMessage(row, placeholder);
    setStreaming(true);
    setErrorText(QString());
    // Saved now as well, so the question survives a crash during the answer.
    persist();

    const Session &session = m_sessions.at(row);
    auto answer = std::make_unique<Answer>();
    answer->sessionId = session.id;
    answer->rowHint = row;
    answer->messageId = placeholder.id;
    answer->history = requestMessages(history, m_attachments);
    const WritingMode mode = session.mode;

    ApiClient client(m_settings, key, *m_network);
    client.setSystemOverride(systemPrompt(mode));
    Answer *started = answer.get();
    m_answers.push_back(std::move(answer));
    m_task = started;
    started->call = client.stream(started->history, mode, [this, started](const QString &piece) {
        applyPiece(*started, piece);
    });
    started->call->setParent(this);
    connect(started->call, &ApiCall::finished, this, [this, started] { finishAnswer(started); });
}

qsizetype AppModel::rowOf(Answer &answer) const
{
    const qsizetype hint = answer.rowHint;
    if (hint >= 0 && hint < m_sessions.size() && m_sessions.at(hint).id == answer.sessionId)
        return hint;
    for (qsizetype row = 0; row < m_sessions.size(); ++row) {
        if (m_sessions.at(row).id == answer.sessionId) {
            answer.rowHint = row;
            return row;
        }
    }
    return -1;
}

std::pair<qsizetype, qsizetype> AppModel::placeOf(Answer &answer) const
{
    const qsizetype row = rowOf(answer);
    if (row < 0)
        return {-1, -1};
    // The answer's message is the last one unless the conversation changed
    // under it.
    const QList<Message> &messages = m_sessions.at(row).messages;
    for (qsizetype index = messages.size() - 1; index >= 0; --index) {
        if (messages.at(index).id == answer.messageId)
            return {row, index};
    }
    return {-1, -1};
}

void AppModel::applyPiece(Answer &answer, const QString &piece)
{
    const auto [row, index] = placeOf(answer);
    if (row < 0)
        return;
    m_sessions[row].messages[index].text += piece;
    if (row == m_currentIndex)
        m_messageModel->rowChanged(int(index), {Qt::DisplayRole, MessageListModel::TextRole});
}

void AppModel::finishAnswer(Answer *answer)
{
    ChatCall *call = answer->call;
    const bool newest = answer == m_task;
    if (call->succeeded()) {
        if (m_usage) {
            m_usage->record(answer->sessionId, m_settings.provider.model,
                            m_settings.provider.name, answer->history, call->answer(),
                            QDateTime::currentDateTimeUtc());
        }
        setPendingSystem(QString());
    } else {
        setErrorText(call->error() ? call->error()->description() : QString());
        const auto [row, index] = placeOf(*answer);
        if (row >= 0 && m_sessions.at(row).messages.at(index).text.isEmpty())
            removeMessage(row, index);
    }
    // An older answer that ends while a newer one streams leaves the state
    // to the newer one.
    if (newest) {
        setStreaming(false);
        m_task = nullptr;
    }
    persist();
    std::erase_if(m_answers, [answer](const auto &held) { return held.get() == answer; });
    call->deleteLater();
}

// ---- connection test ----

void AppModel::testConnection(std::function<void(const QString &)> done)
{
    const QString key = requestKey();
    if (key.isEmpty()) {
        QTimer::singleShot(0, this, [done] { done(noKeyTestText()); });
        return;
    }
    ModelListCall *call = ApiClient(m_settings, key, *m_network).listModels();
    call->setParent(this);
    connect(call, &ApiCall::finished, this, [call, done] {
        const QString text = connectionTestText(*call);
        call->deleteLater();
        done(text);
    });
}

void AppModel::testConnection(const QJSValue &callback)
{
    testConnection([this, callback](const QString &text) {
        emit connectionTested(text);
        if (callback.isCallable())
            callback.call({QJSValue(text)});
    });
}

} // namespace korva
