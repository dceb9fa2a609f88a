#pragma once

#include "platform/Saver.h"
#include "platform/StoreFile.h"
#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace korva {

// The one JSON file of a store in its folder. Loading turns a missing or
// damaged file into nothing (a damaged one is kept aside first, so the next
// save cannot destroy it) and sees every save handed in before it. Saving
// hands the content to the store's saver, which rewrites the whole file
// atomically on its own thread; its result comes as saver().saved / failed.
// The store keeps its in-memory state either way.
class StoreJsonFile
{
public:
    // folder: the store's folder, or nothing for the app folder, which is
    // created when missing.
    StoreJsonFile(const std::optional<QString> &folder, const QString &fileName, const QString &writerLabel);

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

    // encode() runs on the saver's thread and returns the whole file content
    // or throws json::Error; it owns what it encodes.
    void save(std::function<QByteArray()> encode);

    platform::Saver &saver() { return m_saver; }
    // Blocks until the saves handed in so far are written (or failed).
    void waitForSaves() const { m_saver.waitUntilIdle(); }

private:
    QString m_folder;
    QString m_path;
    platform::Saver m_saver;
};

} // namespace korva
