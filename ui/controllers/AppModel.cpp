#include "AppModel.h"

#include "AttachmentDraft.h"
#include "AttachmentRequestText.h"
#include "ConnectionTest.h"
#include "MessageListModel.h"
#include "ProviderStore.h"
#include "SessionListModel.h"
#include "StoreProblemTexts.h"

#include "client/ApiError.h"
#include "client/NetworkAccess.h"
#include "platform/StoreProblems.h"
#include "platform/UuidText.h"
#include "prompts/MemoryStore.h"
#include "prompts/PersonaStore.h"
#include "prompts/Prompts.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <system_error>

namespace korva {

namespace {

Message newMessage(Role role, const QString &text, const QList<Attachment> &attachments = {})
{
    return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc(), std::nullopt,
                   attachments);
}

} // namespace

AppModelServices AppModelServices::shared()
{
    return {&Store::shared(), &ProviderStore::shared(), &UsageStore::shared(), nullptr};
}

AppModel::AppModel(QObject *parent)
    : AppModel(AppModelServices::shared(), parent)
{ }

AppModel::AppModel(AppModelServices services, QObject *parent)
    : QObject(parent)
    , m_store(services.store)
    , m_providers(services.providers)
    , m_usage(services.usage)
    , m_network(services.network)
    , m_attachments(m_store->folder())
    , m_sessionModel(new SessionListModel(this, this))
    , m_messageModel(new MessageListModel(this, m_attachments, this))
    , m_requestKey(*m_store, m_providers ? m_providers->keychain() : nullptr)
    , m_answers(
          *this, m_requestKey, [this]() -> QNetworkAccessManager & { return network(); }, m_usage)
{
    connect(&m_answers, &AnswerStreamer::isStreamingChanged, this, &AppModel::isStreamingChanged);
    connect(&m_answers, &AnswerStreamer::failed, this, &AppModel::setErrorText);
    connect(&m_answers, &AnswerStreamer::succeeded, this, [this] { setPendingSystem(QString()); });
    connect(&m_requestKey, &RequestKey::changed, this, &AppModel::requestKeyChanged);
    connect(m_store, &Store::apiKeyChanged, this, [this] {
        refreshMaskedKey();
        refreshKeychainStatus();
    });
    connect(m_store, &Store::apiKeyWritten, this, [this](bool stored, const QString &problem) {
        setKeyWriteProblem(stored ? QString() : platform::keyNotSavedText(problem));
        emit apiKeyWritten(stored);
    });
    if (m_providers) {
        m_providers->setDefaultKeyStore(m_store);
        connect(m_providers, &ProviderStore::changed, this, &AppModel::followChannel);
    }
    connect(&platform::StoreProblems::instance(), &platform::StoreProblems::changed, this,
            &AppModel::refreshStoreProblems);
    refreshMaskedKey();
    refreshKeychainStatus();
    refreshStoreProblems();
}

AppModel::~AppModel()
{
    // A change made before the rest of the conversations arrived is saved
    // with them. Either way the read ends before the store can go.
    if (m_restPending && (m_saveAfterRest || m_answers.hasUnfinishedAnswers())) {
        completeSessions();
    } else if (m_allSessions.valid()) {
        m_store->releasePrefetchedRest();
        m_allSessions.wait();
    }
    // Closing mid-answer keeps what is on screen; the store's destruction
    // (or the quit) waits for this save.
    if (m_answers.hasUnfinishedAnswers())
        persist();
}

void AppModel::dismissStoreNotice()
{
    platform::StoreProblems::instance().dismissKeptAside();
}

void AppModel::refreshStoreProblems()
{
    const platform::StoreProblems &problems = platform::StoreProblems::instance();
    const QString saveProblem = failedSavesLine(problems.failedSaves());
    // A damaged sessions file found while the rest is read was found by that
    // read: the first conversation shows already.
    const AfterDamage sessions = m_restPending ? AfterDamage::firstConversationKept : m_sessionsAfterDamage;
    const QString storeNotice = keptAsideNotice(problems.keptAside(), sessions);
    if (saveProblem == m_saveProblem && storeNotice == m_storeNotice)
        return;
    m_saveProblem = saveProblem;
    m_storeNotice = storeNotice;
    emit storeProblemsChanged();
}

void AppModel::bootstrap()
{
    QList<Session> loaded;
    std::optional<Session> first;
    if (!m_store->hasPrefetchedSessions() && !m_restPending)
        first = m_store->prefetchedFirstSession();
    if (first && readRestOfSessions()) {
        m_firstShownId = first->id;
        loaded.append(std::move(*first));
        m_restPending = true;
        emit hasAllSessionsChanged();
    } else {
        loaded = m_store->loadSessions();
    }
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

QNetworkAccessManager &AppModel::network() const
{
    return m_network ? *m_network : sharedNetworkAccess();
}

bool AppModel::canBootstrapAtOnce() const
{
    return m_store->hasPrefetchedSessions() || m_store->hasPrefetchedFirstSession();
}

bool AppModel::readRestOfSessions()
{
    try {
        m_allSessions = std::async(std::launch::async, [this, store = m_store] {
            QList<Session> all = store->loadSessionsOnceReleased();
            // The model waits for this read before it goes, so it is still
            // there to be told.
            QMetaObject::invokeMethod(this, &AppModel::completeSessions, Qt::QueuedConnection);
            return all;
        });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void AppModel::whenAllSessions(QObject *context, std::function<void()> then)
{
    if (!m_restPending) {
        then();
        return;
    }
    m_store->releasePrefetchedRest();
    connect(this, &AppModel::hasAllSessionsChanged, context, std::move(then), Qt::SingleShotConnection);
}

void AppModel::completeSessions()
{
    if (!m_restPending)
        return;
    m_restPending = false;
    // Waited for here, the read must not wait for a frame in turn.
    m_store->releasePrefetchedRest();
    QList<Session> all;
    try {
        all = m_allSessions.get();
        // The file held the first conversation, so none means it did not
        // read (damaged, and then kept aside).
        if (all.isEmpty())
            m_sessionsAfterDamage = AfterDamage::firstConversationKept;
    } catch (const std::exception &) {
        // Not read (no memory for it): the list keeps what it shows.
    }
    // The first one is in the list already, or was deleted since; the user
    // may have added others in front, and an import may hold one of the
    // rest already.
    QSet<QUuid> present;
    for (const Session &session : std::as_const(m_sessions))
        present.insert(session.id);
    QList<Session> rest;
    for (const Session &session : all) {
        if (session.id != m_firstShownId && !present.contains(session.id))
            rest.append(session);
    }
    if (!rest.isEmpty()) {
        const ListState before = listState();
        const int from = int(m_sessions.size());
        m_sessionModel->inserting(from, from + int(rest.size()) - 1, [&] { m_sessions.append(rest); });
        announce(before);
    }
    emit hasAllSessionsChanged();
    refreshStoreProblems();
    if (m_saveAfterRest) {
        m_saveAfterRest = false;
        persist();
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
    const QUuid nextShown
        = currentIndex < count ? sessions.at(currentIndex).id : m_sessions.value(currentIndex - count).id;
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

    // The current conversation keeps its place among the others; when it
    // goes itself, the one after it (or the last) takes over.
    const ListState before = listState();
    const auto above
        = std::count_if(rows.cbegin(), rows.cend(), [&](int row) { return row < m_currentIndex; });
    const qsizetype remainingCount = std::max<qsizetype>(1, m_sessions.size() - rows.size());
    const int nextIndex = int(std::min<qsizetype>(remainingCount - 1, m_currentIndex - above));
    const bool switches = rows.contains(m_currentIndex);

    Removal removal{{}, before.currentId, {}};
    const auto remove = [&] {
        for (int row : std::as_const(rows)) {
            removal.rows.prepend({row, m_sessions.at(row)});
            m_sessionModel->removing(row, row, [&] { m_sessions.removeAt(row); });
        }
        if (m_sessions.isEmpty()) {
            const Session fresh = Session::makeNew(WritingMode::normal);
            removal.placeholder = fresh.id;
            m_sessionModel->inserting(0, 0, [&] { m_sessions.append(fresh); });
        }
        m_currentIndex = nextIndex;
    };
    if (switches)
        m_messageModel->resetting(remove);
    else
        remove();
    if (!removal.rows.isEmpty())
        m_lastRemoval = std::move(removal);
    announce(before);
    persist();
}

bool AppModel::undoDelete()
{
    if (!m_lastRemoval)
        return false;
    const Removal removal = std::move(*m_lastRemoval);
    m_lastRemoval.reset();

    const ListState before = listState();
    const bool wasShown = std::any_of(removal.rows.cbegin(), removal.rows.cend(),
                                      [&](const auto &row) { return row.second.id == removal.current; });
    const QUuid shown = wasShown ? removal.current : before.currentId;
    const auto putBack = [&] {
        const qsizetype fresh = rowOf(removal.placeholder);
        if (fresh >= 0 && m_sessions.at(fresh).messages.isEmpty())
            m_sessionModel->removing(int(fresh), int(fresh), [&] { m_sessions.removeAt(fresh); });
        for (const auto &[row, session] : removal.rows) {
            const int at = int(std::clamp<qsizetype>(row, 0, m_sessions.size()));
            m_sessionModel->inserting(at, at, [&] { m_sessions.insert(at, session); });
        }
        m_currentIndex = int(std::max<qsizetype>(0, rowOf(shown)));
    };
    if (shown != before.currentId)
        m_messageModel->resetting(putBack);
    else
        putBack();
    announce(before);
    persist();
    return true;
}

qsizetype AppModel::rowOf(const QUuid &sessionId) const
{
    if (sessionId.isNull())
        return -1;
    for (qsizetype row = 0; row < m_sessions.size(); ++row) {
        if (m_sessions.at(row).id == sessionId)
            return row;
    }
    return -1;
}

void AppModel::importSessions(const QList<Session> &imported)
{
    insertAtTop(imported, m_currentIndex + int(imported.size()));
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
    if (m_restPending) {
        m_saveAfterRest = true;
        return;
    }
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

void AppModel::removeMessage(Place place)
{
    const bool shown = place.row == m_currentIndex;
    const auto remove = [&] { m_sessions[place.row].messages.removeAt(place.index); };
    if (shown) {
        m_messageModel->removing(int(place.index), int(place.index), remove);
    } else {
        remove();
    }
    m_sessionModel->rowChanged(int(place.row), {SessionListModel::MessageCountRole});
    if (shown)
        emit currentChanged();
}

AppModel::Place AppModel::find(const QUuid &sessionId, const QUuid &messageId, qsizetype rowHint) const
{
    const bool hinted = rowHint >= 0 && rowHint < m_sessions.size() && m_sessions.at(rowHint).id == sessionId;
    const qsizetype row = hinted ? rowHint : rowOf(sessionId);
    if (row < 0)
        return {};
    // The message is the last one unless the conversation changed under it.
    const QList<Message> &messages = m_sessions.at(row).messages;
    for (qsizetype index = messages.size() - 1; index >= 0; --index) {
        if (messages.at(index).id == messageId)
            return {row, index};
    }
    return {};
}

const Message &AppModel::messageAt(Place place) const
{
    return m_sessions.at(place.row).messages.at(place.index);
}

void AppModel::appendText(Place place, const QString &text)
{
    m_sessions[place.row].messages[place.index].text += text;
    if (place.row == m_currentIndex)
        m_messageModel->rowChanged(int(place.index), {Qt::DisplayRole, MessageListModel::TextRole});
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
        m_sessionModel->rowChanged(m_currentIndex,
                                   {SessionListModel::ModeRole, SessionListModel::ModeLabelRole});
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
    m_requestKey.setChannel(m_settings.provider);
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
    updateChannelFromSettings();
}

void AppModel::updateChannelFromSettings()
{
    const auto stored = m_providers ? m_providers->provider(m_settings.provider.id) : std::nullopt;
    if (!stored)
        return;
    Provider edited = *stored;
    edited.name = m_settings.provider.name;
    edited.baseURL = m_settings.provider.baseURL;
    edited.model = m_settings.provider.model;
    if (edited != *stored)
        m_providers->update(edited);
}

void AppModel::followChannel()
{
    const auto stored = m_providers->provider(m_settings.provider.id);
    if (!stored || *stored == m_settings.provider)
        return;
    editSettings([&](AppSettings &settings) { settings.provider = *stored; });
    m_store->saveSettings(m_settings);
}

void AppModel::setAPIKey(const QString &key)
{
    setKeyWriteProblem(QString());
    m_store->setAPIKey(key);
}

void AppModel::setKeyWriteProblem(const QString &problem)
{
    if (problem == m_keyWriteProblem)
        return;
    m_keyWriteProblem = problem;
    emit keyWriteProblemChanged();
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

// ---- chat ----

bool AppModel::send(const QString &text)
{
    return send(text, {});
}

bool AppModel::refusedForNoKey()
{
    if (!m_requestKey.isKnown() || !m_requestKey.key().isEmpty())
        return false;
    setErrorText(ApiError::noKey().description());
    return true;
}

bool AppModel::send(const QString &text, const QList<Attachment> &attachments)
{
    if (refusedForNoKey())
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    ensureSession();
    const qsizetype row = m_currentIndex;
    appendMessage(row, newMessage(Role::user, trimmed, attachments));
    retitle(row);
    startAnswer(row, m_sessions.at(row).messages);
    return true;
}

bool AppModel::sendDraft(const QString &text, AttachmentDraft *draft)
{
    const QList<Attachment> items = draft ? draft->items() : QList<Attachment>();
    if (text.trimmed().isEmpty() && !items.isEmpty()) {
        draft->note(attachmentsNeedTextNote());
        return false;
    }
    if (refusedForNoKey())
        return false;
    if (draft) {
        draft->setItems({});
        draft->setErrorText(QString());
    }
    send(text, items);
    return true;
}

void AppModel::stop()
{
    m_answers.stop();
}

void AppModel::regenerate()
{
    ensureSession();
    const qsizetype row = m_currentIndex;
    const QList<Message> &messages = m_sessions.at(row).messages;
    if (!messages.isEmpty() && messages.last().role == Role::assistant)
        removeMessage({row, messages.size() - 1});

    const QList<Message> &kept = m_sessions.at(row).messages;
    qsizetype lastUser = kept.size() - 1;
    while (lastUser >= 0 && kept.at(lastUser).role != Role::user)
        --lastUser;
    if (lastUser < 0 || refusedForNoKey())
        return;
    startAnswer(row, kept.first(lastUser + 1));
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

// Runs off the window's thread: the stores are opened afresh for every send,
// so the cards and notes saved last are used (a read waits for their saves).
QString AppModel::systemPrompt(const QString &folder, WritingMode mode, const QString &pendingSystem)
{
    QString prompt = Prompts::system(mode);
    prompt
        = PersonaStore(folder).systemPrompt(prompt, QStringLiteral("{{char}}"), QStringLiteral("{{user}}"));
    prompt = MemoryStore(folder).systemPrompt(prompt);
    if (!pendingSystem.isEmpty())
        prompt = pendingSystem + QStringLiteral("\n\n") + prompt;
    return prompt;
}

void AppModel::startAnswer(qsizetype row, const QList<Message> &history)
{
    setErrorText(QString());
    const Session &session = m_sessions.at(row);
    auto prompt = [history, attachments = m_attachments, folder = m_store->folder(), mode = session.mode,
                   pendingSystem = m_pendingSystem] {
        return AnswerPrompt{requestMessages(history, attachments), systemPrompt(folder, mode, pendingSystem)};
    };
    m_answers.start({row, session.id, session.mode, m_settings, std::move(prompt)});
}

// ---- connection test ----

void AppModel::testConnection(std::function<void(const QString &)> done)
{
    m_requestKey.whenKnown(this, [this, done](const QString &key) {
        ConnectionTest::run(m_settings, key, network(), this,
                            [this, done](const QString &text, const QStringList &models) {
                                if (!models.isEmpty() && models != m_listedModels) {
                                    m_listedModels = models;
                                    emit listedModelsChanged();
                                }
                                done(text);
                            });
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
