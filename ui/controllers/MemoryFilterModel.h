#pragma once

#include <QSortFilterProxyModel>

namespace korva {

// The memory notes as the list screen shows them: oldest first (ties keep
// stored order), and only the enabled ones when asked. The notes' model has
// the roles "enabled" and "createdAt".
class MemoryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MemoryFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *notes) override;

    bool onlyEnabled() const { return m_onlyEnabled; }
    void setOnlyEnabled(bool only);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_onlyEnabled = false;
    int m_enabledRole = -1;
    int m_createdAtRole = -1;
};

} // namespace korva
