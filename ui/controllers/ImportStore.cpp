#include "ImportStore.h"

#include "AppModel.h"
#include "OffThread.h"

#include "records/Store.h"

namespace korva {

ImportStore::ImportStore(QObject *parent)
    : ImportStore(Store::shared(), parent)
{ }

ImportStore::ImportStore(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
{ }

void ImportStore::load(const QUrl &url, const QList<Session> &existing)
{
    const quint64 parse = ++m_parses;
    setBusy(true);
    setErrorText(QString());
    setResultText(QString());
    runOffThread(
        this, [url, existing] { return SessionImporter::parse(url, existing); },
        [parse, url](ImportStore *store, ImportResult result) {
            store->finishLoad(parse, url, std::move(result));
        });
}

void ImportStore::finishLoad(quint64 parse, const QUrl &url, ImportResult result)
{
    if (parse != m_parses)
        return;
    if (auto *summary = std::get_if<ImportSummary>(&result)) {
        setSummary(std::move(*summary));
        setPickedName(url.fileName());
    } else {
        setSummary(std::nullopt);
        setPickedName(url.fileName());
        setErrorText(std::get<ImportFailure>(result).errorDescription());
    }
    setBusy(false);
}

void ImportStore::discardParse()
{
    ++m_parses;
    setBusy(false);
}

void ImportStore::commit(const QList<Session> &existing, const ImportHandler &onImport)
{
    if (!m_summary)
        return;
    if (m_summary->hasAnything()) {
        if (onImport)
            onImport(m_summary->imported);
        else
            m_store->saveSessions(existing + m_summary->imported);
    }
    const QString text = report(*m_summary, !onImport);
    setResultText(text);
    setSummary(std::nullopt);
}

QString ImportStore::report(const ImportSummary &summary, bool savedHere)
{
    if (!summary.hasAnything()) {
        return QStringLiteral("没有可导入的新会话：解析到 %1 个，跳过 %2 个重复、%3 个不合格条目")
            .arg(summary.parsedSessions)
            .arg(summary.skippedDuplicates)
            .arg(summary.skippedInvalid);
    }
    QString text = QStringLiteral("导入 %1 条，跳过 %2 条重复")
                       .arg(summary.imported.size())
                       .arg(summary.skippedDuplicates);
    if (summary.skippedInvalid > 0)
        text += QStringLiteral("，另有 %1 条不合格被丢弃").arg(summary.skippedInvalid);
    if (summary.skippedMessages > 0)
        text += QStringLiteral("，%1 条消息角色无法识别已跳过").arg(summary.skippedMessages);
    if (savedHere)
        text += QStringLiteral("。已写入本机，重新打开 App 后可见");
    return text;
}

void ImportStore::note(const QString &text)
{
    discardParse();
    setSummary(std::nullopt);
    setResultText(QString());
    setErrorText(text);
}

void ImportStore::reset()
{
    discardParse();
    setSummary(std::nullopt);
    setErrorText(QString());
    setPickedName(QString());
    setResultText(QString());
}

void ImportStore::loadFor(const QUrl &url, AppModel *model)
{
    // Duplicates are looked for among every conversation.
    if (model)
        model->whenAllSessions(this, [this, url, model] { load(url, model->sessions()); });
    else
        load(url, {});
}

void ImportStore::commitTo(AppModel *model)
{
    if (!model)
        return;
    commit(model->sessions(), [model](const QList<Session> &imported) { model->importSessions(imported); });
}

void ImportStore::setSummary(std::optional<ImportSummary> summary)
{
    if (!m_summary && !summary)
        return;
    m_summary = std::move(summary);
    emit summaryChanged();
}

void ImportStore::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void ImportStore::setPickedName(const QString &name)
{
    if (m_pickedName == name)
        return;
    m_pickedName = name;
    emit pickedNameChanged();
}

void ImportStore::setResultText(const QString &text)
{
    if (m_resultText == text)
        return;
    m_resultText = text;
    emit resultTextChanged();
}

void ImportStore::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QVariantMap ImportStore::summaryMap() const
{
    if (!m_summary)
        return {};
    // The preview lists a few; a large batch is not copied on every read.
    QVariantList firstImported;
    for (const Session &session : m_summary->imported.mid(0, previewLength)) {
        firstImported << QVariantMap{
            {QStringLiteral("title"), session.title},
            {QStringLiteral("messageCount"), qint64(session.messages.size())},
        };
    }
    return {
        {QStringLiteral("importedCount"), qint64(m_summary->imported.size())},
        {QStringLiteral("messageCount"), m_summary->messageCount()},
        {QStringLiteral("parsedSessions"), m_summary->parsedSessions},
        {QStringLiteral("skippedDuplicates"), m_summary->skippedDuplicates},
        {QStringLiteral("skippedInvalid"), m_summary->skippedInvalid},
        {QStringLiteral("skippedMessages"), m_summary->skippedMessages},
        {QStringLiteral("format"), m_summary->format},
        {QStringLiteral("sourceName"), m_summary->sourceName},
        {QStringLiteral("hasAnything"), m_summary->hasAnything()},
        {QStringLiteral("firstImported"), firstImported},
    };
}

} // namespace korva
