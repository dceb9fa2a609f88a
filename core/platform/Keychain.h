#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace korva::platform {

// The service of every keychain item of the app; each item's account names it
// ("api-key", "provider-key-<UUID>").
inline QString appKeychainService()
{
    return QStringLiteral("app.korva.Korva");
}

struct KeychainAvailability
{
    bool available = false;
    // Why not, in Chinese, for the settings screen, which adds what it means
    // for the key; empty when available.
    QString reason;
};

// How one keychain job ended.
struct KeychainOutcome
{
    enum class Result {
        done,
        // The person dismissed the keyring's prompt (to unlock or create it).
        cancelled,
        failed,
    };

    Result result = Result::failed;
    // What a read found; nothing when there is no item.
    std::optional<QString> value;
    // Why not, in Chinese, when cancelled or failed.
    QString problem;

    bool succeeded() const { return result == Result::done; }
};

// "Key 没有保存：" and why, for a change of a key that did not happen.
QString keyNotSavedText(const QString &problem);

// Generic-password items of one service, looked up by account. Stores receive
// one of these, so tests can hand them an in-memory keychain. There is never a
// plaintext fallback: without a keychain every job fails.
//
// Every job is asynchronous: a keyring may first ask the person to unlock it,
// and the caller's thread never waits for that. `done` runs on `context`'s
// thread on a later turn of its event loop, never inside the call, and not at
// all once `context` is gone. Jobs of one keychain end in the order they were
// started.
class Keychain
{
public:
    using Done = std::function<void(const KeychainOutcome &)>;

    virtual ~Keychain() = default;

    virtual QString service() const = 0;

    // A read that finds no item succeeds without a value. A value that is not
    // valid UTF-8 counts as no item.
    virtual void read(const QString &account, QObject *context, Done done) = 0;
    // Replaces the item's value, or adds the item.
    virtual void write(const QString &account, const QString &value, QObject *context, Done done) = 0;
    // Deleting an item that does not exist succeeds.
    virtual void remove(const QString &account, QObject *context, Done done) = 0;
};

// Runs `done` with `outcome` as the contract above says: on `context`'s
// thread, later, unless `context` is gone by then.
void deliverKeychainOutcome(QObject *context, Keychain::Done done, KeychainOutcome outcome);

// The process-wide keychain of the desktop session (Secret Service).
std::shared_ptr<Keychain> systemKeychain();

} // namespace korva::platform
