#pragma once

#include "PersonaCards.h"
#include "WorldbookEntries.h"

#include "exchange/RolePlayRecords.h"
#include "prompts/PersonaCard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korva {

// Brings the role-play community's character cards and lorebooks into a
// screen's stores and gives ours back as their files. Files are read and
// written on the thread pool; busy stays true meanwhile, and the result or
// the failure lands in resultText / errorText. A card that carries a
// lorebook waits for lorebookQuestion to be answered. A failure changes
// nothing stored.
class RolePlayExchange : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Where imported cards go.
    Q_PROPERTY(korva::PersonaCards *cards READ cards WRITE setCards NOTIFY storesChanged)
    // Where imported entries go. Without one, a card's lorebook is appended
    // to "worldbook.json" in the cards' folder.
    Q_PROPERTY(korva::WorldbookEntries *worldbook READ worldbook WRITE setWorldbook NOTIFY storesChanged)
    // Where exports are written; "" means the Documents folder.
    Q_PROPERTY(QString exportFolder READ exportFolder WRITE setExportFolder NOTIFY exportFolderChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY textsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY textsChanged)
    // "这张卡带了 N 条世界书，一起导入？" while a card waits; "" otherwise.
    Q_PROPERTY(QString lorebookQuestion READ lorebookQuestion NOTIFY pendingChanged)

public:
    explicit RolePlayExchange(QObject *parent = nullptr);

    PersonaCards *cards() const { return m_cards; }
    void setCards(PersonaCards *cards);
    WorldbookEntries *worldbook() const { return m_worldbook; }
    void setWorldbook(WorldbookEntries *worldbook);
    const QString &exportFolder() const { return m_exportFolder; }
    void setExportFolder(const QString &folder);
    bool busy() const { return m_busy; }
    const QString &resultText() const { return m_resultText; }
    const QString &errorText() const { return m_errorText; }
    QString lorebookQuestion() const;

    // A card file (JSON or PNG); asks first when it carries a lorebook.
    Q_INVOKABLE void importCard(const QUrl &url);
    // Stores the waiting card, with its lorebook or without.
    Q_INVOKABLE void answerLorebook(bool withLorebook);
    // A lorebook file of any shape we read, appended to the worldbook.
    Q_INVOKABLE void importLorebook(const QUrl &url);
    // A failure before any file was read (such as a failed pick).
    Q_INVOKABLE void note(const QString &text);

    // The card as a V2 JSON card named after it in the export folder.
    Q_INVOKABLE void exportCard(const korva::PersonaCard &card);
    // Every worldbook entry as a world-info JSON in the export folder.
    Q_INVOKABLE void exportLorebook();

signals:
    void storesChanged();
    void exportFolderChanged();
    void busyChanged();
    void textsChanged();
    void pendingChanged();

private:
    // Reads the file on the pool unless busy; take gets what was read, a
    // failure is shown.
    template <typename Read, typename Take>
    void startReading(const QUrl &url, Read read, Take take);
    void finishCard(CardImport imported, bool withLorebook);
    // Appends the entries after every stored one; the number appended.
    void appendEntries(QList<WorldbookEntry> entries);
    void writeExport(const QByteArray &content, const QString &fileName);
    void setBusy(bool busy);
    void show(const QString &result, const QString &error);
    void setPending(std::optional<CardImport> pending);

    QPointer<PersonaCards> m_cards;
    QPointer<WorldbookEntries> m_worldbook;
    QString m_exportFolder;
    bool m_busy = false;
    QString m_resultText;
    QString m_errorText;
    std::optional<CardImport> m_pending;
};

} // namespace korva
