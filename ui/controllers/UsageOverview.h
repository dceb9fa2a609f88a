#pragma once

#include "AppModel.h"
#include "UsageDayListModel.h"

#include "usage/UsageSummary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korva {

class UsageStore;

// What the usage screen shows: the last seven days of the app model's usage
// ledger, worked out afresh whenever the ledger changes.
class UsageOverview : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The ledger is the one this model records into.
    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)

    // Counts reach QML as numbers (whole up to 2^53, far beyond any ledger).
    Q_PROPERTY(double requests READ requests NOTIFY figuresChanged)
    Q_PROPERTY(QString totalTokensText READ totalTokensText NOTIFY figuresChanged)
    Q_PROPERTY(QString promptTokensText READ promptTokensText NOTIFY figuresChanged)
    Q_PROPERTY(QString completionTokensText READ completionTokensText NOTIFY figuresChanged)
    Q_PROPERTY(double todayRequests READ todayRequests NOTIFY figuresChanged)
    Q_PROPERTY(QString todayTokensText READ todayTokensText NOTIFY figuresChanged)
    // Every record of the ledger, not only the window's.
    Q_PROPERTY(int recordCount READ recordCount NOTIFY figuresChanged)
    // No request in the window.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY figuresChanged)
    Q_PROPERTY(QAbstractListModel *days READ days CONSTANT)

public:
    static constexpr int windowDays = 7;

    explicit UsageOverview(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    const UsageSummary &summary() const { return m_summary; }
    double requests() const { return double(m_summary.requests); }
    QString totalTokensText() const;
    QString promptTokensText() const;
    QString completionTokensText() const;
    double todayRequests() const;
    QString todayTokensText() const;
    int recordCount() const;
    bool isEmpty() const { return m_summary.isEmpty(); }
    QAbstractListModel *days() { return &m_days; }

    // Reads the ledger's file again: records written by any instance show.
    Q_INVOKABLE void reload();
    // Removes every record at once.
    Q_INVOKABLE void clear();

signals:
    void modelChanged();
    void figuresChanged();

private:
    void refresh();

    QPointer<AppModel> m_model;
    QPointer<UsageStore> m_store;
    QMetaObject::Connection m_storeConnection;
    UsageSummary m_summary;
    UsageDayListModel m_days;
};

} // namespace korva
