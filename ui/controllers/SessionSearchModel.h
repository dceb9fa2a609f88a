#pragma once

#include "records/SessionSearch.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace korva {

class AppModel;

// The library's conversations as its search field narrows them: those whose
// title or messages hold the query (see SessionSearch), in list order, each
// with the line that holds the hit. A new query removes and inserts rows in
// runs (the list is never reset); a change of which conversation is current
// is not searched again. Rows have the session list's roles plus
// "matchLine" and "sourceRow".
class SessionSearchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(korva::AppModel *appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The row of the app model's current conversation, -1 while the search
    // hides it.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    enum Role {
        MatchLineRole = Qt::UserRole + 100,
        SourceRowRole,
    };
    Q_ENUM(Role)

    explicit SessionSearchModel(QObject *parent = nullptr);

    AppModel *appModel() const { return m_app; }
    void setAppModel(AppModel *app);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    int currentRow() const;

    // The position in the app model's list of the conversation at `row`;
    // -1 for no such row.
    Q_INVOKABLE int sourceRow(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appModelChanged();
    void queryChanged();
    void currentRowChanged();

private:
    QAbstractItemModel *source() const;
    bool accepts(int sourceRow) const;
    // The source rows from `first` to `last` that the query accepts.
    QList<int> acceptedRows(int first, int last) const;
    // Moves the shown rows to `rows` (ascending) in runs of removals and
    // insertions.
    void showRows(const QList<int> &rows);

    void sourceRowsInserted(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void sourceReset();

    QPointer<AppModel> m_app;
    QString m_query;
    SessionSearch m_search;
    // The source rows shown, ascending.
    QList<int> m_rows;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace korva
