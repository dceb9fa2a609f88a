#pragma once

#include "records/Provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace korva {

class ProviderKeychain;
class Store;

// The key a request carries and where it comes from: the channel's own key
// when it has one, else the default key. Their owners (the store for the
// default key, the provider keychain for the channels' keys) keep them in
// memory; while either is still reading or changing a key, a request waits
// for it instead of asking the keychain.
class RequestKey : public QObject
{
    Q_OBJECT

public:
    // channelKeys may be null: then only the default key counts.
    RequestKey(Store &store, ProviderKeychain *channelKeys, QObject *parent = nullptr);

    // The channel whose own key goes first: the settings' channel.
    void setChannel(const Provider &channel);

    bool isKnown() const;
    // "" when there is no key (or none known yet).
    QString key() const;
    // For the settings screen: the masked key and where it comes from
    // ("sk-a••••9999（通道「二号」的 Key）", "sk-d••••0001（默认 Key）"),
    // "未配置", or "正在读取钥匙环…" until the keys were first read.
    QString description() const;

    // Calls `then` with key() once it is known: at once when it is. Not at
    // all once `context` is gone.
    void whenKnown(QObject *context, std::function<void(const QString &key)> then);

signals:
    // key(), isKnown() or description() may have changed.
    void changed();

private:
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void(const QString &key)> then;
    };

    std::optional<QString> channelKey() const;
    void keysChanged();

    Store &m_store;
    QPointer<ProviderKeychain> m_channelKeys;
    Provider m_channel;
    bool m_everKnown = false;
    QList<Waiting> m_waiting;
};

} // namespace korva
