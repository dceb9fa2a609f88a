#pragma once

#include <QString>
#include <QtGlobal>

namespace korva {

// Why an attachment could not be saved. description() is the Chinese text
// the draft shows as it stands.
class AttachmentError
{
public:
    enum class Kind {
        tooLarge, // name, bytes
        unreadable, // name
        writeFailed, // name
    };

    static AttachmentError tooLarge(QString name, qint64 bytes);
    static AttachmentError unreadable(QString name);
    static AttachmentError writeFailed(QString name);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    qint64 bytes() const { return m_bytes; }

    QString description() const;

    friend bool operator==(const AttachmentError &, const AttachmentError &) = default;

private:
    AttachmentError(Kind kind, QString name, qint64 bytes);

    Kind m_kind;
    QString m_name;
    qint64 m_bytes = 0;
};

} // namespace korva
