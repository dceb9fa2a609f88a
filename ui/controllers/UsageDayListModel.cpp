#include "UsageDayListModel.h"

#include "UsageTexts.h"

#include <algorithm>

namespace korva {

void UsageDayListModel::setDays(const QList<UsageDay> &days, qint64 peakTokens, QDate today)
{
    QList<Row> rows;
    rows.reserve(days.size());
    for (const UsageDay &day : days) {
        const double fraction
            = peakTokens < 1 ? 0.0 : std::min(1.0, double(day.totalTokens()) / double(peakTokens));
        rows.append(Row{day, dayLabel(day.date.date(), today), fraction});
    }

    const bool sameDays
        = std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), m_rows.cend(),
                     [](const Row &a, const Row &b) { return a.day.key == b.day.key && a.label == b.label; });
    if (!sameDays) {
        resetting([&] { m_rows = std::move(rows); });
        return;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row) == m_rows.at(row))
            continue;
        m_rows[row] = rows.at(row);
        rowChanged(int(row));
    }
}

int UsageDayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UsageDayListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case KeyRole:
        return row.day.key;
    case RequestsRole:
        return row.day.requests;
    case TotalTokensRole:
        return row.day.totalTokens();
    case TokensTextRole:
        return tokenText(row.day.totalTokens());
    case FractionRole:
        return row.fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> UsageDayListModel::roleNames() const
{
    return {
        {KeyRole, "key"},
        {LabelRole, "label"},
        {RequestsRole, "requests"},
        {TotalTokensRole, "totalTokens"},
        {TokensTextRole, "tokensText"},
        {FractionRole, "fraction"},
    };
}

} // namespace korva
