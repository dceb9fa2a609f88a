#pragma once

#include "platform/SerialWriter.h"
#include "platform/StoreFile.h"
#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korva {

// The one JSON file of a store in its folder. Loading turns a missing or
// damaged file into nothing (a damaged one is kept aside first, so the next
// save cannot destroy it); saving rewrites the whole file atomically, one
// write at a time, and returns when the file is complete. Write failures are
// dropped: the store keeps its in-memory state either way.
class StoreJsonFile
{
public:
    // folder: the store's folder, or nothing for the app folder, which is
    // created when missing.
    StoreJsonFile(const std::optional<QString> &folder, const QString &fileName,
                  const QString &writerLabel);

    const QString &folder() const { return m_folder; }
    const QString &path() const { return m_path; }

    // decode(bytes) returns the value or throws json::Error.
    template <typename Decode>
    auto load(Decode decode) const -> std::optional<decltype(decode(QByteArray()))>
    {
        using Value = decltype(decode(QByteArray()));
        return platform::loadStoreFile(m_path, [&](const QByteArray &bytes) -> std::optional<Value> {
            try {
                return decode(bytes);
            } catch (const json::Error &) {
                return std::nullopt;
            }
        });
    }

    // encode() returns the whole file content or throws json::Error.
    template <typename Encode>
    void save(Encode encode)
    {
        m_writer.run([&] {
            try {
                write(encode());
            } catch (const json::Error &) {
            }
        });
    }

private:
    void write(const QByteArray &bytes) const;

    QString m_folder;
    QString m_path;
    platform::SerialWriter m_writer;
};

} // namespace korva
