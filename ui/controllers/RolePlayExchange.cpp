#include "RolePlayExchange.h"

#include "DocumentsExport.h"
#include "OffThread.h"
#include "RolePlayReport.h"

#include "exchange/CharacterCardWriter.h"
#include "exchange/ExportFiles.h"
#include "exchange/RolePlayImporter.h"
#include "exchange/WorldInfoWriter.h"
#include "prompts/PersonaStore.h"
#include "prompts/WorldbookStore.h"

#include <QDateTime>
#include <QDir>
#include <QtNumeric>

#include <limits>
#include <memory>

namespace korva {

RolePlayExchange::RolePlayExchange(QObject *parent)
    : QObject(parent)
{ }

void RolePlayExchange::setCards(PersonaCards *cards)
{
    if (m_cards == cards)
        return;
    m_cards = cards;
    emit storesChanged();
}

void RolePlayExchange::setWorldbook(WorldbookEntries *worldbook)
{
    if (m_worldbook == worldbook)
        return;
    m_worldbook = worldbook;
    emit storesChanged();
}

void RolePlayExchange::setExportFolder(const QString &folder)
{
    if (m_exportFolder == folder)
        return;
    m_exportFolder = folder;
    emit exportFolderChanged();
}

QString RolePlayExchange::lorebookQuestion() const
{
    return m_pending ? RolePlayReport::lorebookQuestion(m_pending->lorebook.entries.size()) : QString();
}

template <typename Read, typename Take>
void RolePlayExchange::startReading(const QUrl &url, Read read, Take take)
{
    if (m_busy)
        return;
    setPending(std::nullopt);
    show({}, {});
    setBusy(true);
    runOffThread(
        this, [read, path = url.toLocalFile()] { return read(path); },
        [take](RolePlayExchange *self, auto result) {
            self->setBusy(false);
            if (const auto *failure = std::get_if<RolePlayImportFailure>(&result))
                self->show({}, failure->description());
            else
                take(self, std::get<0>(std::move(result)));
        });
}

void RolePlayExchange::importCard(const QUrl &url)
{
    startReading(url, readCard, [](RolePlayExchange *self, CardImport imported) {
        if (imported.lorebook.entries.isEmpty())
            self->finishCard(std::move(imported), false);
        else
            self->setPending(std::move(imported));
    });
}

void RolePlayExchange::answerLorebook(bool withLorebook)
{
    if (!m_pending)
        return;
    CardImport imported = std::move(*m_pending);
    setPending(std::nullopt);
    finishCard(std::move(imported), withLorebook);
}

void RolePlayExchange::finishCard(CardImport imported, bool withLorebook)
{
    if (!m_cards || !m_cards->store()) {
        show({}, QStringLiteral("角色卡没有地方存放"));
        return;
    }
    m_cards->store()->add(imported.card);
    QString text = RolePlayReport::card(imported);
    if (withLorebook) {
        appendEntries(imported.lorebook.entries);
        text += QStringLiteral("；") + RolePlayReport::lorebook(imported.lorebook);
    }
    show(text, {});
}

void RolePlayExchange::appendEntries(QList<WorldbookEntry> entries)
{
    // The persona screen has no worldbook of its own: one over the same
    // folder takes the entries for the moment.
    std::unique_ptr<WorldbookStore> own;
    WorldbookStore *store = m_worldbook ? m_worldbook->store() : nullptr;
    if (!store && m_cards && m_cards->store()) {
        own = std::make_unique<WorldbookStore>(m_cards->store()->folder());
        store = own.get();
    }
    if (!store)
        return;
    const qint64 next = store->nextOrder();
    for (WorldbookEntry &entry : entries) {
        qint64 order = 0;
        entry.order = qAddOverflow(next, entry.order, &order) ? std::numeric_limits<qint64>::max() : order;
    }
    store->addAll(entries);
}

void RolePlayExchange::importLorebook(const QUrl &url)
{
    startReading(url, readLorebook, [](RolePlayExchange *self, const LorebookImport &imported) {
        self->appendEntries(imported.entries);
        self->show(RolePlayReport::lorebook(imported), {});
    });
}

void RolePlayExchange::note(const QString &text)
{
    setPending(std::nullopt);
    show({}, text);
}

void RolePlayExchange::exportCard(const PersonaCard &card)
{
    writeExport(characterCardV2(card), characterCardFileName(card));
}

void RolePlayExchange::exportLorebook()
{
    const WorldbookStore *store = m_worldbook ? m_worldbook->store() : nullptr;
    writeExport(worldInfoJson(store ? store->entries() : QList<WorldbookEntry>()),
                worldInfoFileName(QDateTime::currentDateTime()));
}

void RolePlayExchange::writeExport(const QByteArray &content, const QString &fileName)
{
    if (m_busy)
        return;
    show({}, {});
    setBusy(true);
    const QString folder = m_exportFolder.isEmpty() ? DocumentsExport::documentsFolder() : m_exportFolder;
    runOffThread(
        this,
        [folder, fileName, content] {
            // A fresh home may have no Documents folder yet.
            QDir().mkpath(folder);
            return writeTextFile(folder, fileName, QString::fromUtf8(content));
        },
        [](RolePlayExchange *self, ExportResult result) {
            self->setBusy(false);
            const QString text = DocumentsExport::resultText(result);
            if (std::holds_alternative<QUrl>(result))
                self->show(text, {});
            else
                self->show({}, text);
        });
}

void RolePlayExchange::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void RolePlayExchange::show(const QString &result, const QString &error)
{
    if (m_resultText == result && m_errorText == error)
        return;
    m_resultText = result;
    m_errorText = error;
    emit textsChanged();
}

void RolePlayExchange::setPending(std::optional<CardImport> pending)
{
    if (!m_pending && !pending)
        return;
    m_pending = std::move(pending);
    emit pendingChanged();
}

} // namespace korva
