#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace korva::platform {

// What reading a store's file found.
struct StoreFileContent
{
    enum class Status { Missing, Read, Unreadable };
    Status status = Status::Missing;
    QByteArray bytes;
};

// The whole file, with spare capacity after the bytes so that the JSON
// parser can read it in place.
StoreFileContent readStoreFile(const QString &path);

// Keeps what was read from a damaged file beside it as
// "<name>.damaged-yyyyMMdd-HHmmss" (UTC), so that the next save, which
// replaces the file, cannot destroy what the user had. An earlier copy is
// never overwritten; content that was already kept aside, or an empty file,
// is not kept again. A file that could not be read at all is kept under a
// second name. Returns the copy's path, or an empty string.
QString keepDamagedCopy(const QString &path, const StoreFileContent &content);

// Loads a store's file through decode, which turns the whole content into a
// value or into nothing when the content is damaged. A missing file gives
// nothing; a file that is present but cannot be read or decoded gives
// nothing too, after a copy of it has been kept aside.
template <typename Decode>
auto loadStoreFile(const QString &path, Decode &&decode)
    -> decltype(std::forward<Decode>(decode)(std::declval<const QByteArray &>()))
{
    const StoreFileContent content = readStoreFile(path);
    if (content.status == StoreFileContent::Status::Missing)
        return {};
    if (content.status == StoreFileContent::Status::Read) {
        auto value = std::forward<Decode>(decode)(content.bytes);
        if (value)
            return value;
    }
    keepDamagedCopy(path, content);
    return {};
}

} // namespace korva::platform
