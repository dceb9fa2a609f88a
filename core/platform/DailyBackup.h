#pragma once

#include <QDate>
#include <QString>

namespace korva::platform {

// A copy a day of one store file, for recovery by hand when the file itself
// is lost: before the first save of each local day the file as it stands is
// copied to "backups/<name>-yyyyMMdd.<suffix>" beside it (owner-only), and
// only the newest copies are kept. Not thread-safe: call it from the store's
// write queue.
class DailyBackup
{
public:
    explicit DailyBackup(QString filePath, int keep = 7);

    // Call before every save. Copies the file unless today's copy exists;
    // a missing file (nothing saved yet) or a failed copy is tried again at
    // the next save. Returns the copy made now, or "".
    QString beforeSave(const QDate &today = QDate::currentDate());

    // Where the copy of `day` goes.
    QString copyPath(const QDate &day) const;

    static QString folderName() { return QStringLiteral("backups"); }

private:
    void dropOldCopies() const;

    QString m_path;
    int m_keep;
    QDate m_done;
};

} // namespace korva::platform
