#pragma once

#include "lists/LiveListModel.h"

#include "records/Attachments.h"

namespace korva {

class AppModel;

// The messages of the app model's current conversation, oldest first.
class MessageListModel : public korva::LiveListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RoleRole, // "role": "user", "assistant" or "system"
        TextRole,
        CreatedAtRole,
        AttachmentsRole, // the message's Attachment values
        HasAttachmentsRole,
        AttachmentFolderRole, // the URL their relativePaths are relative to
    };
    Q_ENUM(Role)

    MessageListModel(const AppModel *owner, Attachments attachments, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const AppModel *m_owner;
    Attachments m_attachments;
};

} // namespace korva
