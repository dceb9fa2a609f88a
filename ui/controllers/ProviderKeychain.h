#pragma once

#include "platform/Keychain.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korva {

// One API key per channel in the keychain, under the account
// "provider-key-" plus the channel's upper-case UUID. Keys are stored
// trimmed; screens see them only masked.
class ProviderKeychain : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // Over the desktop session's keychain.
    explicit ProviderKeychain(QObject *parent = nullptr);
    explicit ProviderKeychain(std::shared_ptr<platform::Keychain> keychain,
                              QObject *parent = nullptr);

    static QString account(const QUuid &id);

    // The stored key, or nothing when there is none or the keychain fails.
    std::optional<QString> key(const QUuid &id) const;
    // A blank key (after trimming) deletes the item. Failures are ignored.
    void setKey(const QString &key, const QUuid &id);
    void removeKey(const QUuid &id);
    bool hasKey(const QUuid &id) const;

    // "未配置", one "•" per character up to 8, else first 4, "••••", last 4.
    static QString masked(const std::optional<QString> &key);

    // For the screens, with the channel's id as text; unknown ids have no key.
    Q_INVOKABLE bool hasKey(const QString &idText) const;
    Q_INVOKABLE QString maskedKey(const QString &idText) const;
    Q_INVOKABLE void setKey(const QString &key, const QString &idText);
    Q_INVOKABLE void removeKey(const QString &idText);

    const std::shared_ptr<platform::Keychain> &keychain() const { return m_keychain; }

signals:
    // After every setKey or removeKey made through this object.
    void keysChanged();

private:
    std::shared_ptr<platform::Keychain> m_keychain;
};

} // namespace korva
