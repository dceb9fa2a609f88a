#pragma once

#include <QSortFilterProxyModel>

namespace korva {

// The memory notes as the list screen shows them: oldest first (ties keep
// stored order), and only the enabled ones when asked.
class MemoryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MemoryFilterModel(QAbstractItemModel *notes, QObject *parent = nullptr);

    bool onlyEnabled() const { return m_onlyEnabled; }
    void setOnlyEnabled(bool only);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_onlyEnabled = false;
};

} // namespace korva
