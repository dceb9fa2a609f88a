#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace korva::test {

struct AppModelWorld;

// What the tool screens' Quick tests (channels, usage, export, import) build
// on: app models over throwaway folders with an in-memory keychain, usage
// records on chosen days, import files, and a look at what the screens hand
// to the desktop (the clipboard, folders opened).
class ToolsTestBackend : public QObject
{
    Q_OBJECT

public:
    explicit ToolsTestBackend(QObject *parent = nullptr);
    ~ToolsTestBackend() override;

    // A model over a fresh folder. Options:
    //   sessions: list of { title, messages (count) } saved and loaded, in
    //             order; absent gives one empty conversation
    //   empty: true leaves the model without any conversation
    //   channels: list of channel names added after the built-in one, which
    //             stays current
    //   legacyKey: the settings' key
    Q_INVOKABLE QObject *newModel(const QVariantMap &options = {});

    // The latest model's channel key as the keychain holds it, or "<none>".
    Q_INVOKABLE QString storedKey(const QString &providerId) const;
    // Returns once the key is stored and known.
    Q_INVOKABLE void storeKey(const QString &providerId, const QString &key);
    // The latest model's keychain: its next job ends as if the person
    // dismissed the keyring's prompt.
    Q_INVOKABLE void refuseNextKeychainJob(const QString &problem);
    // The latest model's channels as stored: [{ id, name, baseURL, model, kind }].
    Q_INVOKABLE QVariantList storedChannels() const;
    Q_INVOKABLE QString currentChannelId() const;

    // A finished request of the latest model, `daysAgo` days before now (at
    // noon, local time, for earlier days), written through the model's ledger
    // or, with `elsewhere`, through another instance over the same file.
    Q_INVOKABLE void recordUsage(int daysAgo, qint64 promptTokens, qint64 completionTokens,
                                 bool elsewhere = false);

    // An export in the companion app's form holding `count` conversations
    // titled "导入 1" … each with two messages.
    Q_INVOKABLE QUrl writeImportFile(const QString &name, int count);
    // DeepSeek's conversations.json with `conversations` conversations
    // titled "第 0 个话题" …, each of three questions and answers, the
    // last one the newest.
    Q_INVOKABLE QUrl writeDeepSeekExport(const QString &name, int conversations);
    Q_INVOKABLE QUrl writeTextFile(const QString &name, const QString &text);
    Q_INVOKABLE QStringList sessionTitles() const;

    // What the clipboard holds as files, and the URLs handed to the desktop
    // to open (recorded, never opened).
    Q_INVOKABLE QStringList clipboardUrls() const;
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE QStringList openedUrls() const { return m_opened; }
    // As on a desktop without any program that opens folders.
    Q_INVOKABLE void setFolderOpenerMissing(bool missing);
    Q_INVOKABLE bool exists(const QUrl &url) const;

public slots:
    void recordOpenedUrl(const QUrl &url);

private:
    QTemporaryDir m_scratch;
    QNetworkAccessManager m_network;
    std::vector<std::unique_ptr<AppModelWorld>> m_worlds;
    QStringList m_opened;
    int m_folders = 0;
};

} // namespace korva::test
