#include "MessageListModel.h"

#include "AppModel.h"
#include "lists/VariantList.h"
#include "platform/UuidText.h"

namespace korva {

MessageListModel::MessageListModel(const AppModel *owner, Attachments attachments, QObject *parent)
    : LiveListModel(parent)
    , m_owner(owner)
    , m_attachments(std::move(attachments))
{ }

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_owner->currentMessages().size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Message &message = m_owner->currentMessages().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return message.text;
    case IdRole:
        return platform::uuidText(message.id);
    case RoleRole:
        return rawValue(message.role);
    case CreatedAtRole:
        return message.createdAt;
    case AttachmentsRole:
        return variantList(message.attachments);
    case HasAttachmentsRole:
        return !message.attachments.isEmpty();
    case AttachmentFolderRole:
        return m_attachments.folderUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {RoleRole, "role"},
        {TextRole, "text"},
        {CreatedAtRole, "createdAt"},
        {AttachmentsRole, "attachments"},
        {HasAttachmentsRole, "hasAttachments"},
        {AttachmentFolderRole, "attachmentFolder"},
    };
}

} // namespace korva
