#include "SessionSearchModel.h"

#include "platform/RunInParallel.h"

#include "AppModel.h"
#include "SessionListModel.h"

#include <algorithm>

namespace korva {

SessionSearchModel::SessionSearchModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &SessionSearchModel::currentRowChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SessionSearchModel::currentRowChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SessionSearchModel::currentRowChanged);
}

QAbstractItemModel *SessionSearchModel::source() const
{
    return m_app ? m_app->sessionModel() : nullptr;
}

void SessionSearchModel::setAppModel(AppModel *app)
{
    if (app == m_app)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_app = app;
    if (QAbstractItemModel *list = source()) {
        m_connections
            << connect(app, &AppModel::currentIndexChanged, this, &SessionSearchModel::currentRowChanged)
            << connect(list, &QAbstractItemModel::rowsInserted, this,
                       [this](const QModelIndex &, int first, int last) { sourceRowsInserted(first, last); })
            << connect(list, &QAbstractItemModel::rowsRemoved, this,
                       [this](const QModelIndex &, int first, int last) { sourceRowsRemoved(first, last); })
            << connect(list, &QAbstractItemModel::dataChanged, this, &SessionSearchModel::sourceDataChanged)
            << connect(list, &QAbstractItemModel::modelReset, this, &SessionSearchModel::sourceReset)
            << connect(list, &QAbstractItemModel::layoutChanged, this, &SessionSearchModel::sourceReset)
            << connect(list, &QAbstractItemModel::rowsMoved, this, &SessionSearchModel::sourceReset);
    }
    sourceReset();
    emit appModelChanged();
}

void SessionSearchModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    SessionSearch search(query);
    const bool sameFilter = search.isEmpty() && m_search.isEmpty();
    m_search = std::move(search);
    if (!sameFilter && source()) {
        showRows(acceptedRows(0, source()->rowCount() - 1));
        // Rows that stay show the line of the new query.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {MatchLineRole});
    }
    emit queryChanged();
}

int SessionSearchModel::currentRow() const
{
    if (!m_app)
        return -1;
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), m_app->currentIndex());
    return at != m_rows.cend() && *at == m_app->currentIndex() ? int(at - m_rows.cbegin()) : -1;
}

int SessionSearchModel::sourceRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1;
}

int SessionSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SessionSearchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !source())
        return {};
    const int row = m_rows.at(index.row());
    switch (role) {
    case SourceRowRole:
        return row;
    case MatchLineRole: {
        if (row >= m_app->sessions().size())
            return QString();
        const Session &session = m_app->sessions().at(row);
        return SessionSearch::lineOf(session, m_search.find(session));
    }
    default:
        return source()->index(row, 0).data(role);
    }
}

QHash<int, QByteArray> SessionSearchModel::roleNames() const
{
    QHash<int, QByteArray> names = source() ? source()->roleNames() : QHash<int, QByteArray>();
    names.insert(MatchLineRole, "matchLine");
    names.insert(SourceRowRole, "sourceRow");
    return names;
}

bool SessionSearchModel::accepts(int sourceRow) const
{
    return m_search.isEmpty()
        || (m_app && sourceRow < m_app->sessions().size()
            && m_search.matches(m_app->sessions().at(sourceRow)));
}

QList<int> SessionSearchModel::acceptedRows(int first, int last) const
{
    const auto rowsIn = [this](int from, int to) {
        QList<int> rows;
        for (int row = from; row <= to; ++row) {
            if (accepts(row))
                rows.append(row);
        }
        return rows;
    };
    const int count = last - first + 1;
    if (m_search.isEmpty() || count <= 0 || !platform::worthASecondThread(std::size_t(count)))
        return rowsIn(first, last);
    // The first search after start also decodes every stored message list
    // (decoding is safe from several threads); two threads halve the wait.
    const int middle = first + count / 2;
    QList<int> front;
    QList<int> back;
    platform::runInParallel([&] { front = rowsIn(first, middle - 1); }, [&] { back = rowsIn(middle, last); });
    return front + back;
}

void SessionSearchModel::showRows(const QList<int> &rows)
{
    // Removals first, from the end so that positions ahead stay valid.
    for (int at = int(m_rows.size()) - 1; at >= 0;) {
        if (std::binary_search(rows.cbegin(), rows.cend(), m_rows.at(at))) {
            --at;
            continue;
        }
        int first = at;
        while (first > 0 && !std::binary_search(rows.cbegin(), rows.cend(), m_rows.at(first - 1)))
            --first;
        beginRemoveRows({}, first, at);
        m_rows.remove(first, at - first + 1);
        endRemoveRows();
        at = first - 1;
    }
    // Then insertions, in runs of consecutive new rows.
    for (int at = 0; at < rows.size();) {
        if (at < m_rows.size() && m_rows.at(at) == rows.at(at)) {
            ++at;
            continue;
        }
        const bool atTheEnd = at >= m_rows.size();
        int end = at;
        while (end < rows.size() && (atTheEnd || rows.at(end) != m_rows.at(at)))
            ++end;
        beginInsertRows({}, at, end - 1);
        m_rows.insert(at, end - at, 0);
        std::copy(rows.cbegin() + at, rows.cbegin() + end, m_rows.begin() + at);
        endInsertRows();
        at = end;
    }
}

void SessionSearchModel::sourceRowsInserted(int first, int last)
{
    const int count = last - first + 1;
    const int at = int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), first) - m_rows.cbegin());
    for (int shifted = at; shifted < m_rows.size(); ++shifted)
        m_rows[shifted] += count;
    const QList<int> added = acceptedRows(first, last);
    QList<int> rows = m_rows.first(at);
    rows << added << m_rows.sliced(at);
    showRows(rows);
}

void SessionSearchModel::sourceRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    const auto from = std::lower_bound(m_rows.cbegin(), m_rows.cend(), first);
    const auto to = std::upper_bound(m_rows.cbegin(), m_rows.cend(), last);
    const int begin = int(from - m_rows.cbegin());
    const int end = int(to - m_rows.cbegin());
    // The rows after the removed ones point at their new places before
    // anyone reads them.
    for (int at = end; at < m_rows.size(); ++at)
        m_rows[at] -= count;
    if (begin < end) {
        beginRemoveRows({}, begin, end - 1);
        m_rows.remove(begin, end - begin);
        endRemoveRows();
    }
}

void SessionSearchModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                           const QList<int> &roles)
{
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // Which conversation is current says nothing about its text.
    const bool searched
        = !m_search.isEmpty() && (roles.isEmpty() || roles != QList<int>{SessionListModel::IsCurrentRole});
    if (searched) {
        QList<int> rows;
        for (const int row : std::as_const(m_rows)) {
            if (row < first)
                rows.append(row);
        }
        rows << acceptedRows(first, last);
        for (const int row : std::as_const(m_rows)) {
            if (row > last)
                rows.append(row);
        }
        showRows(rows);
    }
    const auto from = std::lower_bound(m_rows.cbegin(), m_rows.cend(), first);
    const auto to = std::upper_bound(m_rows.cbegin(), m_rows.cend(), last);
    if (from < to) {
        QList<int> shownRoles = roles;
        if (searched && !shownRoles.isEmpty())
            shownRoles.append(MatchLineRole);
        emit dataChanged(index(int(from - m_rows.cbegin())), index(int(to - m_rows.cbegin()) - 1),
                         shownRoles);
    }
}

void SessionSearchModel::sourceReset()
{
    beginResetModel();
    m_rows = source() ? acceptedRows(0, source()->rowCount() - 1) : QList<int>();
    endResetModel();
}

} // namespace korva
