#pragma once

#include "ProviderKeychain.h"
#include "ProvidersJson.h"

#include "lists/ListStore.h"
#include "lists/RecordListModel.h"
#include "lists/StoreJsonFile.h"
#include "platform/Keychain.h"
#include "records/AppSettings.h"
#include "records/Provider.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <QAbstractListModel>

namespace korva {

class Store;

// The user's channels and the current one, in "providers.json" in the app
// folder. There is always at least one channel: a missing, damaged or empty
// file gives the built-in DeepSeek channel, which is written at once (a
// damaged file is kept aside first). Every change is handed to the store's
// saver, which writes it on its own thread (see StoreJsonFile); write
// failures leave the file as it was and keep the change in memory. The channels' keys are read whenever the file is. Its
// list model has the role "isCurrent" besides the channels' own.
class ProviderStore : public korva::ListStore
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    // The current channel's id as text; "" when there is none.
    Q_PROPERTY(QString currentIdText READ currentIdText NOTIFY currentIDChanged)
    Q_PROPERTY(korva::ProviderKeychain *keychain READ keychain CONSTANT)

public:
    // Over the default app folder and the desktop session's keychain.
    explicit ProviderStore(QObject *parent = nullptr);
    // folder: the app folder as it stands; the default app folder otherwise.
    ProviderStore(std::shared_ptr<platform::Keychain> keychain,
                  const std::optional<QString> &folder = std::nullopt, QObject *parent = nullptr);

    // Over the default app folder, made on first use.
    static ProviderStore &shared();

    static QString fileName() { return QStringLiteral("providers.json"); }

    const QList<Provider> &providers() const { return m_rows->records(); }
    int count() const override { return int(providers().size()); }
    qsizetype indexOf(const QUuid &id) const override { return m_rows->indexOf(id); }
    const std::optional<QUuid> &currentID() const { return m_currentID; }
    const QString &folder() const { return m_file.folder(); }
    // Blocks until every change so far is written (or has failed).
    void waitForSaves() const { m_file.waitForSaves(); }
    ProviderKeychain *keychain() { return &m_keychain; }

    // A list model that holds the channels, owned by the store.
    QAbstractListModel *model() const { return m_rows; }

    // Reads the file again, replacing the list and the current id.
    Q_INVOKABLE void reload();

    // The channel named by currentID, else the first one; nothing for an
    // empty list.
    std::optional<Provider> current() const;
    // The settings with the current channel as their provider.
    AppSettings settingsApplyingCurrent(const AppSettings &settings) const;
    std::optional<Provider> provider(const QUuid &id) const;

    // Unknown ids change nothing.
    void select(const QUuid &id);
    // Trimmed; a blank name becomes "新通道", a blank model "deepseek-chat".
    // The current channel stays.
    Provider add(const QString &name, const QString &baseURL, const QString &model, ProviderKind kind);
    // Replaces the channel with the same id as it is given.
    void update(const Provider &provider);
    // Deletes the channel and its key; the last channel is never removed. A
    // removed current channel passes the part to the first remaining one.
    void remove(const QUuid &id) override;
    // Also puts the channel's key back, and the part of current if it had it.
    std::function<void()> removeForUndo(const QUuid &id) override;
    // Where the default key (account "api-key") is kept; none at first.
    void setDefaultKeyStore(const Store *store) { m_defaultKeyStore = store; }
    // Copies the default key into the channel's key. False, and nothing
    // stored, when there is no default key.
    bool adoptLegacyKey(const QUuid &id);

    // For the screens: ids as text, kinds as raw values ("deepSeek").
    Q_INVOKABLE void select(const QString &idText);
    // Returns the new channel's id as text.
    Q_INVOKABLE QString add(const QString &name, const QString &baseURL, const QString &model,
                            const QString &kind);
    // Stores the fields as given; `enabled` stays.
    Q_INVOKABLE void update(const QString &idText, const QString &name, const QString &baseURL,
                            const QString &model, const QString &kind);
    // undoRemove() puts the channel back until the next removal.
    Q_INVOKABLE void remove(const QString &idText);
    // False when there is nothing to put back.
    Q_INVOKABLE bool undoRemove();
    Q_INVOKABLE bool adoptLegacyKey(const QString &idText);
    // Whether the default key is there to adopt.
    Q_INVOKABLE bool hasLegacyKey() const;

    QString currentIdText() const;

signals:
    void currentIDChanged();

private:
    void load();
    void save();
    void setCurrentID(const std::optional<QUuid> &id);
    std::optional<QString> legacyKey() const;
    QList<QUuid> ids() const;

    StoreJsonFile m_file;
    ProviderKeychain m_keychain;
    RecordListModel<Provider> *m_rows;
    int m_isCurrentRole;
    std::optional<QUuid> m_currentID;
    const Store *m_defaultKeyStore = nullptr;
    std::function<void()> m_undo;
};

} // namespace korva
