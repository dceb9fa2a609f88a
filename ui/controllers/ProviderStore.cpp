#include "ProviderStore.h"

#include "platform/UuidText.h"
#include "records/Store.h"

#include <QDir>

#include <algorithm>

namespace korva {

ProviderStore::ProviderStore(QObject *parent)
    : ProviderStore(platform::systemKeychain(), std::nullopt, parent)
{ }

ProviderStore::ProviderStore(std::shared_ptr<platform::Keychain> keychain,
                             const std::optional<QString> &folder, QObject *parent)
    : ListStore(parent)
    , m_file(folder, fileName(), QStringLiteral("korva.providers"))
    , m_keychain(std::move(keychain))
    , m_rows(new RecordListModel<Provider>(this))
{
    // With no current channel at all, every channel counts as current.
    m_isCurrentRole = m_rows->addRole("isCurrent", [this](const Provider &channel) {
        const auto currentChannel = current();
        return !currentChannel || currentChannel->id == channel.id;
    });
    connect(&m_file.saver(), &platform::Saver::saved, this, &ListStore::saved);
    connect(&m_file.saver(), &platform::Saver::failed, this, &ListStore::saveFailed);
    load();
}

ProviderStore &ProviderStore::shared()
{
    static ProviderStore store;
    return store;
}

void ProviderStore::reload()
{
    load();
    emit countChanged();
    emit changed();
}

void ProviderStore::load()
{
    const auto snapshot = m_file.load(providerSnapshotFromJson);
    if (snapshot && !snapshot->providers.isEmpty()) {
        m_rows->reset(snapshot->providers);
        setCurrentID(snapshot->currentID ? snapshot->currentID : providers().first().id);
    } else {
        const Provider fallback = Provider::makeDeepSeek();
        m_rows->reset({fallback});
        setCurrentID(fallback.id);
        save();
    }
    m_keychain.readKeys(ids());
}

QList<QUuid> ProviderStore::ids() const
{
    QList<QUuid> ids;
    ids.reserve(count());
    for (const Provider &channel : providers())
        ids.append(channel.id);
    return ids;
}

void ProviderStore::save()
{
    m_file.save(
        [snapshot = ProviderSnapshot{m_currentID, providers()}] { return providerSnapshotToJson(snapshot); });
}

void ProviderStore::setCurrentID(const std::optional<QUuid> &id)
{
    if (m_currentID == id)
        return;
    m_currentID = id;
    m_rows->allRowsChanged({m_isCurrentRole});
    emit currentIDChanged();
}

std::optional<Provider> ProviderStore::current() const
{
    if (providers().isEmpty())
        return std::nullopt;
    if (m_currentID) {
        if (const qsizetype row = indexOf(*m_currentID); row >= 0)
            return providers().at(row);
    }
    return providers().first();
}

AppSettings ProviderStore::settingsApplyingCurrent(const AppSettings &settings) const
{
    AppSettings applied = settings;
    if (const auto channel = current())
        applied.provider = *channel;
    return applied;
}

std::optional<Provider> ProviderStore::provider(const QUuid &id) const
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return std::nullopt;
    return providers().at(row);
}

void ProviderStore::select(const QUuid &id)
{
    if (indexOf(id) < 0)
        return;
    setCurrentID(id);
    save();
}

Provider ProviderStore::add(const QString &name, const QString &baseURL, const QString &model,
                            ProviderKind kind)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedModel = model.trimmed();
    const Provider channel(QUuid::createUuid(),
                           trimmedName.isEmpty() ? QStringLiteral("新通道") : trimmedName, baseURL.trimmed(),
                           kind, trimmedModel.isEmpty() ? QStringLiteral("deepseek-chat") : trimmedModel,
                           true);
    m_rows->insert(count(), {channel});
    emit countChanged();
    save();
    emit changed();
    return channel;
}

void ProviderStore::update(const Provider &provider)
{
    const qsizetype row = indexOf(provider.id);
    if (row < 0)
        return;
    m_rows->replace(row, provider);
    save();
    emit changed();
}

void ProviderStore::remove(const QUuid &id)
{
    if (count() <= 1)
        return;
    if (m_rows->removeWhere([&](const Provider &channel) { return channel.id == id; }) > 0)
        emit countChanged();
    m_keychain.removeKey(id);
    if (m_currentID == id) {
        setCurrentID(providers().isEmpty() ? std::nullopt : std::optional<QUuid>(providers().first().id));
    }
    save();
    emit changed();
}

std::function<void()> ProviderStore::removeForUndo(const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row < 0 || count() <= 1) {
        remove(id);
        return {};
    }
    const Provider removed = providers().at(row);
    const std::optional<QString> key = m_keychain.key(id);
    const bool wasCurrent = m_currentID == id;
    remove(id);
    return [this, removed, row, key, wasCurrent] {
        m_rows->insert(std::clamp<qsizetype>(row, 0, count()), {removed});
        emit countChanged();
        if (key && !key->isEmpty())
            m_keychain.setKey(*key, removed.id);
        if (wasCurrent)
            setCurrentID(removed.id);
        save();
        emit changed();
    };
}

std::optional<QString> ProviderStore::legacyKey() const
{
    return m_defaultKeyStore ? m_defaultKeyStore->apiKey() : std::nullopt;
}

bool ProviderStore::adoptLegacyKey(const QUuid &id)
{
    const std::optional<QString> key = legacyKey();
    if (!key || key->isEmpty())
        return false;
    m_keychain.setKey(*key, id);
    return true;
}

void ProviderStore::select(const QString &idText)
{
    if (const auto id = platform::parseUuidText(idText))
        select(*id);
}

QString ProviderStore::add(const QString &name, const QString &baseURL, const QString &model,
                           const QString &kind)
{
    const ProviderKind parsed = fromRawValue<ProviderKind>(kind).value_or(ProviderKind::deepSeek);
    return platform::uuidText(add(name, baseURL, model, parsed).id);
}

void ProviderStore::update(const QString &idText, const QString &name, const QString &baseURL,
                           const QString &model, const QString &kind)
{
    const auto id = platform::parseUuidText(idText);
    if (!id)
        return;
    const auto stored = provider(*id);
    if (!stored)
        return;
    Provider edited = *stored;
    edited.name = name;
    edited.baseURL = baseURL;
    edited.model = model;
    edited.kind = fromRawValue<ProviderKind>(kind).value_or(stored->kind);
    update(edited);
}

void ProviderStore::remove(const QString &idText)
{
    if (const auto id = platform::parseUuidText(idText))
        m_undo = removeForUndo(*id);
}

bool ProviderStore::undoRemove()
{
    return ListStore::runUndo(m_undo);
}

bool ProviderStore::adoptLegacyKey(const QString &idText)
{
    const auto id = platform::parseUuidText(idText);
    return id && adoptLegacyKey(*id);
}

bool ProviderStore::hasLegacyKey() const
{
    const std::optional<QString> key = legacyKey();
    return key && !key->isEmpty();
}

QString ProviderStore::currentIdText() const
{
    return m_currentID ? platform::uuidText(*m_currentID) : QString();
}

} // namespace korva
