#include "AttachmentDraft.h"

#include "lists/VariantList.h"
#include "platform/UuidText.h"

#include <QFile>

namespace korva {

AttachmentDraft::AttachmentDraft(QObject *parent)
    : AttachmentDraft(Attachments::shared(), parent)
{ }

AttachmentDraft::AttachmentDraft(Attachments attachments, QObject *parent)
    : QObject(parent)
    , m_attachments(std::move(attachments))
{ }

void AttachmentDraft::setItems(const QList<Attachment> &items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
}

QString AttachmentDraft::messageSuffix() const
{
    return Attachments::messageSuffix(m_items);
}

void AttachmentDraft::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void AttachmentDraft::addImage(const QByteArray &data, const std::optional<QString> &name)
{
    take(m_attachments.saveImage(data, name));
}

void AttachmentDraft::addImage(const QByteArray &data, const QString &name)
{
    addImage(data, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

bool AttachmentDraft::addImageFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return false;
    addImage(data, std::nullopt);
    return true;
}

void AttachmentDraft::addFile(const QUrl &url)
{
    take(m_attachments.saveFile(url));
}

void AttachmentDraft::take(const AttachmentResult &result)
{
    if (!result.ok()) {
        setErrorText(result.error().description());
        return;
    }
    m_items.append(result.attachment());
    emit itemsChanged();
    setErrorText(QString());
}

void AttachmentDraft::note(const QString &text)
{
    setErrorText(text);
}

void AttachmentDraft::remove(const QUuid &id)
{
    m_attachments.remove(id);
    const qsizetype removed
        = m_items.removeIf([&](const Attachment &attachment) { return attachment.id == id; });
    if (removed > 0)
        emit itemsChanged();
    if (m_items.isEmpty())
        setErrorText(QString());
}

void AttachmentDraft::remove(const QString &idText)
{
    const auto id = platform::parseUuidText(idText);
    if (id) {
        remove(*id);
    } else if (m_items.isEmpty()) {
        setErrorText(QString());
    }
}

void AttachmentDraft::clear()
{
    for (const Attachment &attachment : std::as_const(m_items))
        m_attachments.remove(attachment);
    setItems({});
    setErrorText(QString());
}

QVariantList AttachmentDraft::itemValues() const
{
    return variantList(m_items);
}

} // namespace korva
