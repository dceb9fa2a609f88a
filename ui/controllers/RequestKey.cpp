#include "RequestKey.h"

#include "ProviderKeychain.h"

#include "platform/KeyMask.h"
#include "records/Store.h"

namespace korva {

RequestKey::RequestKey(Store &store, ProviderKeychain *channelKeys, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_channelKeys(channelKeys)
{
    connect(&m_store, &Store::apiKeyChanged, this, &RequestKey::keysChanged);
    if (m_channelKeys)
        connect(m_channelKeys, &ProviderKeychain::keysChanged, this, &RequestKey::keysChanged);
    m_everKnown = isKnown();
}

void RequestKey::setChannel(const Provider &channel)
{
    if (channel == m_channel)
        return;
    m_channel = channel;
    emit changed();
}

bool RequestKey::isKnown() const
{
    return m_store.isAPIKeyKnown() && (!m_channelKeys || m_channelKeys->isKnown());
}

std::optional<QString> RequestKey::channelKey() const
{
    if (!m_channelKeys)
        return std::nullopt;
    const std::optional<QString> own = m_channelKeys->key(m_channel.id);
    return own && !own->isEmpty() ? own : std::nullopt;
}

QString RequestKey::key() const
{
    if (const auto own = channelKey())
        return *own;
    return m_store.apiKey().value_or(QString());
}

QString RequestKey::description() const
{
    if (!m_everKnown)
        return QStringLiteral("正在读取钥匙环…");
    if (const auto own = channelKey()) {
        return platform::maskedKey(own) + QStringLiteral("（通道「") + m_channel.name
            + QStringLiteral("」的 Key）");
    }
    const std::optional<QString> fallback = m_store.apiKey();
    if (!fallback || fallback->isEmpty())
        return platform::maskedKey(std::nullopt);
    return platform::maskedKey(fallback) + QStringLiteral("（默认 Key）");
}

void RequestKey::whenKnown(QObject *context, std::function<void(const QString &key)> then)
{
    if (isKnown()) {
        then(key());
        return;
    }
    m_waiting.append({context, std::move(then)});
}

void RequestKey::keysChanged()
{
    if (isKnown()) {
        m_everKnown = true;
        // Callbacks may start more waits; those see the keys known.
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        for (const Waiting &wait : waiting) {
            if (wait.context)
                wait.then(key());
        }
    }
    emit changed();
}

} // namespace korva
