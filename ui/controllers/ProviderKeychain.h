#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korva {

// One API key per channel in the keychain, under the account
// "provider-key-" plus the channel's upper-case UUID. Keys are stored
// trimmed; screens see them only masked. The keys are read once (readKeys)
// and again after every change, and kept in memory, so nothing waits for the
// keychain.
class ProviderKeychain : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // Over the desktop session's keychain.
    explicit ProviderKeychain(QObject *parent = nullptr);
    explicit ProviderKeychain(std::shared_ptr<platform::Keychain> keychain, QObject *parent = nullptr);

    static QString account(const QUuid &id);

    // Starts reading these channels' keys, in place of what is known.
    void readKeys(const QList<QUuid> &ids);
    // Whether key() says what the keychain holds for every channel: false
    // while a read or a change is on its way.
    bool isKnown() const { return m_jobs == 0; }

    // The key as last read, or nothing when there is none (or not yet).
    std::optional<QString> key(const QUuid &id) const;
    // A blank key (after trimming) deletes the item. Ends with keyWritten.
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
    // Why the channel's last key change did not happen ("Key 没有保存：…"),
    // "" when it did.
    Q_INVOKABLE QString writeProblem(const QString &idText) const;

    const std::shared_ptr<platform::Keychain> &keychain() const { return m_keychain; }

signals:
    // What key(), hasKey() or isKnown() say has changed.
    void keysChanged();
    // A change made through setKey or removeKey has ended, stored or not.
    void keyWritten(const QString &idText, bool stored);

private:
    void read(const QUuid &id, std::optional<QString> fallback);
    void change(const QUuid &id, const std::optional<QString> &key);

    std::shared_ptr<platform::Keychain> m_keychain;
    QHash<QUuid, QString> m_keys;
    QHash<QUuid, QString> m_writeProblems;
    int m_jobs = 0; // reads and changes on their way
};

} // namespace korva
