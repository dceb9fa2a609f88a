#pragma once

#include "AppModel.h"

#include "exchange/SessionImporter.h"
#include "records/Session.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace korva {

class Store;

// Imports conversations in two steps: load() parses a picked file into a
// summary to preview, commit() hands the new conversations over and reports
// the result in one sentence. Failures only ever land in errorText.
// Parsing runs on a worker thread and busy stays true until it ends; a
// later load(), note() or reset(), or the store's end, discards a parse in
// flight: its result lands nowhere.
class ImportStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    // importedCount, messageCount, parsedSessions, skippedDuplicates,
    // skippedInvalid, skippedMessages, format, sourceName, hasAnything, and
    // firstImported: the first previewLength new sessions as maps of title
    // and messageCount; empty without a summary.
    Q_PROPERTY(QVariantMap summary READ summaryMap NOTIFY summaryChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString pickedName READ pickedName NOTIFY pickedNameChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using ImportHandler = std::function<void(const QList<Session> &imported)>;

    static constexpr int previewLength = 5;

    // Without a handler, commits save through the shared local store.
    explicit ImportStore(QObject *parent = nullptr);
    explicit ImportStore(Store &store, QObject *parent = nullptr);

    const std::optional<ImportSummary> &summary() const { return m_summary; }
    bool hasSummary() const { return m_summary.has_value(); }
    const QString &errorText() const { return m_errorText; }
    const QString &pickedName() const { return m_pickedName; }
    const QString &resultText() const { return m_resultText; }
    bool busy() const { return m_busy; }

    // Returns at once; the summary or the error follows when parsing ends.
    void load(const QUrl &url, const QList<Session> &existing);
    // Hands the new sessions to onImport; without one, saves existing +
    // imported through the local store.
    void commit(const QList<Session> &existing, const ImportHandler &onImport = {});
    Q_INVOKABLE void note(const QString &text);
    Q_INVOKABLE void reset();

    // For the screens: the model's conversations are the existing ones, and
    // a commit puts the new ones in front of them.
    Q_INVOKABLE void loadFor(const QUrl &url, korva::AppModel *model);
    Q_INVOKABLE void commitTo(korva::AppModel *model);

    // "导入 N 条，跳过 M 条重复…" or "没有可导入的新会话：…".
    static QString report(const ImportSummary &summary, bool savedHere);

signals:
    void summaryChanged();
    void errorTextChanged();
    void pickedNameChanged();
    void resultTextChanged();
    void busyChanged();

private:
    void finishLoad(quint64 parse, const QUrl &url, ImportResult result);
    void discardParse();
    void setSummary(std::optional<ImportSummary> summary);
    void setErrorText(const QString &text);
    void setPickedName(const QString &name);
    void setResultText(const QString &text);
    void setBusy(bool busy);
    QVariantMap summaryMap() const;

    Store *m_store;
    std::optional<ImportSummary> m_summary;
    QString m_errorText;
    QString m_pickedName;
    QString m_resultText;
    bool m_busy = false;
    // Counts the parses started; only the latest one's result is taken.
    quint64 m_parses = 0;
};

} // namespace korva
