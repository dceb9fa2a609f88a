#pragma once

#include "lists/LiveListModel.h"
#include "usage/UsageDay.h"

#include <QDate>
#include <QList>

namespace korva {

// The days of a usage summary as rows, today first, each with its label and
// its bar's share of the busiest day.
class UsageDayListModel : public korva::LiveListModel
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        RequestsRole,
        TotalTokensRole,
        TokensTextRole,
        FractionRole,
    };
    Q_ENUM(Role)

    using LiveListModel::LiveListModel;

    // Rows whose day stays in place change in place; another set of days
    // (the date moved on) replaces the rows.
    void setDays(const QList<UsageDay> &days, qint64 peakTokens, QDate today);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        UsageDay day;
        QString label;
        double fraction = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };

    QList<Row> m_rows;
};

} // namespace korva
