#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korva {

class WorldbookStore;

// A screen's own worldbook store as QML works with it: the entries as a list
// model and as maps for the entry editor.
class WorldbookEntries : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tavern stage")

    Q_PROPERTY(QAbstractListModel *entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    explicit WorldbookEntries(const QString &folder, QObject *parent = nullptr);
    ~WorldbookEntries() override;

    WorldbookStore &store() const { return *m_store; }
    QAbstractListModel *entries() const;
    int count() const;

    // A fresh entry: no keys, no content, enabled, ordered after every stored
    // entry (1 in an empty worldbook), both times now; not stored.
    Q_INVOKABLE QVariantMap newEntry() const;
    Q_INVOKABLE bool contains(const QString &id) const;
    // The stored entry as an editor map; empty for an unknown id.
    Q_INVOKABLE QVariantMap entry(const QString &id) const;
    // No keys and no content once trimmed.
    Q_INVOKABLE bool isBlank(const QVariantMap &entry) const;
    // Replaces the entry with its id or adds it; blank entries are ignored.
    Q_INVOKABLE void save(const QVariantMap &entry);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void setEnabled(const QString &id, bool enabled);

    // Keys typed as one text, and keys shown as one.
    Q_INVOKABLE static QStringList parseKeys(const QString &text);
    Q_INVOKABLE static QString keysText(const QStringList &keys);

signals:
    void entriesChanged();

private:
    std::unique_ptr<WorldbookStore> m_store;
};

} // namespace korva
