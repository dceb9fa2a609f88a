#include "SessionListModel.h"

#include "AppModel.h"

#include "platform/UuidText.h"

namespace korva {

SessionListModel::SessionListModel(const AppModel *owner, QObject *parent)
    : LiveListModel(parent)
    , m_owner(owner)
{ }

int SessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_owner->sessions().size());
}

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Session &session = m_owner->sessions().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return session.title;
    case IdRole:
        return platform::uuidText(session.id);
    case ModeRole:
        return rawValue(session.mode);
    case ModeLabelRole:
        return label(session.mode);
    case MessageCountRole:
        return int(session.messages.size());
    case CreatedAtRole:
        return session.createdAt;
    case UpdatedAtRole:
        return session.updatedAt;
    case IsCurrentRole:
        return index.row() == m_owner->currentIndex();
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {TitleRole, "title"},
        {ModeRole, "mode"},
        {ModeLabelRole, "modeLabel"},
        {MessageCountRole, "messageCount"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
        {IsCurrentRole, "isCurrent"},
    };
}

} // namespace korva
