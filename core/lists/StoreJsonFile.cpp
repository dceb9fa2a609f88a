#include "lists/StoreJsonFile.h"

#include "platform/AppFolder.h"
#include "platform/WriteFailure.h"

#include <QDir>

namespace korva {

StoreJsonFile::StoreJsonFile(const std::optional<QString> &folder, const QString &fileName,
                             const QString &writerLabel)
    : m_folder(platform::prepareAppFolder(folder))
    , m_path(QDir(m_folder).filePath(fileName))
    , m_saver(writerLabel)
{ }

void StoreJsonFile::save(std::function<QByteArray()> encode)
{
    m_saver.submit(m_path, [path = m_path, encode = std::move(encode)]() -> QString {
        QByteArray bytes;
        try {
            bytes = encode();
        } catch (const json::Error &) {
            return platform::encodeFailure(path);
        }
        return platform::writeFileOrSayWhy(path, {QByteArrayView(bytes)});
    });
}

} // namespace korva
