#pragma once

#include "FakeModelServer.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace korva {
class ReadAloudController;
}

namespace korva::test {

struct AppModelWorld;

// What the chat screen's Quick tests build their screens on: app models over
// throwaway folders with an in-memory keychain, answering from a fake model
// service, plus sample files and read-aloud controllers with a fake voice.
class ChatTestBackend : public QObject
{
    Q_OBJECT

public:
    explicit ChatTestBackend(QObject *parent = nullptr);
    ~ChatTestBackend() override;

    // A bootstrapped model, its keys known, whose current conversation holds `messages`
    // (maps of role, text and optionally attachments: a list of "image",
    // "file" or "missingImage") in the given mode. With `withKey` false no
    // key is stored.
    Q_INVOKABLE QObject *newModel(const QVariantList &messages = {},
                                  const QString &mode = QStringLiteral("normal"), bool withKey = true);

    // The latest model's app folder read again by a new model, as at the
    // next start (its keys are not carried over).
    Q_INVOKABLE QObject *reopenModel();

    // The next answer: these pieces, then [DONE]; or, with `stall`, the
    // pieces and then nothing more until the client gives up.
    Q_INVOKABLE void enqueueAnswer(const QStringList &pieces, int delayMs = 0, bool stall = false);
    Q_INVOKABLE int requestCount() const;

    // A PNG picture / a text file in the scratch folder.
    Q_INVOKABLE QUrl writePicture(const QString &name);
    Q_INVOKABLE QUrl writeTextFile(const QString &name, const QString &text);
    Q_INVOKABLE QUrl missingFile(const QString &name) const;
    Q_INVOKABLE bool exists(const QUrl &url) const;
    // How many attachment copies the latest model's folder holds, and the
    // default app folder, where the chat screen's draft keeps its copies.
    Q_INVOKABLE int attachmentCopyCount() const;
    Q_INVOKABLE int draftCopyCount() const;

    // A controller that "speaks" silently and stays speaking until stopped.
    // With `withoutOutput`, as on a machine without any audio output.
    Q_INVOKABLE QObject *newQuietReadAloudController(bool withoutOutput = false);

    // The text of the latest model's current conversation's last message,
    // as far as it has arrived.
    Q_INVOKABLE QString lastMessageText() const;

    // The modes of the latest model's conversations, in order.
    Q_INVOKABLE QVariantList sessionModes() const;

    // The latest model's app folder.
    Q_INVOKABLE QString appFolder() const;
    // A folder takes the place of the latest model's "sessions.json", so
    // that its saves fail; or the place is freed again.
    Q_INVOKABLE void blockSessionsFile(bool blocked);
    // The latest model's keychain stops keeping keys ("" for no known reason).
    Q_INVOKABLE void setKeychainUnavailable(const QString &reason);
    // The latest model's keychain: its next job ends as if the person
    // dismissed the keyring's prompt.
    Q_INVOKABLE void refuseNextKeychainJob(const QString &problem);

    // The latest model's current channel: a key stored for it as the channel
    // screen stores one, its fields as "providers.json" holds them (name,
    // baseURL, model), and a change of its model made on the channel screen.
    // The key is known when storeChannelKey returns.
    Q_INVOKABLE void storeChannelKey(const QString &key);
    Q_INVOKABLE QVariantMap storedChannel() const;
    Q_INVOKABLE void editChannelModel(const QString &model);

protected:
    // The fake model service every model of this backend talks to.
    FakeModelServer &server() { return m_server; }

private:
    // Starts the world's model, keeps the world, and hands the model to QML.
    QObject *started(std::unique_ptr<AppModelWorld> world);

    QTemporaryDir m_scratch;
    FakeModelServer m_server;
    QNetworkAccessManager m_network;
    std::vector<std::unique_ptr<AppModelWorld>> m_worlds;
    int m_folders = 0;
};

} // namespace korva::test
