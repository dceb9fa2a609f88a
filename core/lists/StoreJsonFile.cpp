#include "lists/StoreJsonFile.h"

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"

#include <QDir>

namespace korva {

StoreJsonFile::StoreJsonFile(const std::optional<QString> &folder, const QString &fileName,
                             const QString &writerLabel)
    : m_folder(platform::prepareAppFolder(folder))
    , m_path(QDir(m_folder).filePath(fileName))
    , m_writer(writerLabel)
{
}

void StoreJsonFile::write(const QByteArray &bytes) const
{
    platform::writeFileAtomically(m_path, bytes);
}

} // namespace korva
