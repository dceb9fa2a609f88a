#pragma once

#include "lists/LiveListModel.h"

namespace korva {

class AppModel;

// The conversations of the app model, in display order.
class SessionListModel : public korva::LiveListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ModeRole,
        ModeLabelRole,
        MessageCountRole,
        CreatedAtRole,
        UpdatedAtRole,
        IsCurrentRole,
    };
    Q_ENUM(Role)

    explicit SessionListModel(const AppModel *owner, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const AppModel *m_owner;
};

} // namespace korva
