#pragma once

#include "platform/Saver.h"

#include <QByteArray>
#include <QString>

#include <new>
#include <optional>
#include <utility>

namespace korva::platform {

// Far above any real history (a thousand long conversations take 30 MB); a
// larger file is not a store file worth reading into memory.
inline constexpr qint64 maxStoreFileBytes = qint64(1) << 30;

// What reading a store's file found.
struct StoreFileContent
{
    enum class Status {
        Missing,
        Read,
        Unreadable, // present, but opening or reading it failed
        Refused, // present, but not read at all: no regular file, or too large
    };
    Status status = Status::Missing;
    QByteArray bytes;
};

// How a JSON store file is held once read: byte for byte, or without the
// whitespace between its tokens, taken out a chunk at a time as it is read
// (json::LayoutStripper), so a long pretty-printed file never stands whole
// in memory with its layout. Both parse the same.
enum class StoreFileLayout {
    asStored,
    stripped
};

// The whole file, with spare capacity after the bytes so that the JSON
// parser can read it in place. Never blocks on a pipe or device and never
// reads more than maxStoreFileBytes.
StoreFileContent readStoreFile(const QString &path, StoreFileLayout layout = StoreFileLayout::asStored);

// The first bytes of a store's file, at most maxBytes, opened and read like
// the whole file; nothing when it is missing, refused or unreadable.
struct StoreFileHead
{
    QByteArray bytes;
    bool wholeFile = false; // the file has no more bytes than these
};
StoreFileHead readStoreFileHead(const QString &path, qint64 maxBytes);

// Keeps what was read from a damaged file beside it as
// "<name>.damaged-yyyyMMdd-HHmmss" (UTC), so that the next save, which
// replaces the file, cannot destroy what the user had. An earlier copy is
// never overwritten; content that was already kept aside, or an empty file,
// is not kept again. A file that could not be read at all is kept under a
// second name; one that was refused is moved to that name instead, so that
// nothing is copied and the next load does not meet it again. Returns the
// copy's path, or an empty string.
QString keepDamagedCopy(const QString &path, const StoreFileContent &content);

// Tells StoreProblems about a copy keepDamagedCopy made (none: nothing).
void noteKeptAside(const QString &path, const QString &copyPath);

// Loads a store's file through decode, which turns the whole content into a
// value or into nothing when the content is damaged (it may take the bytes
// when it succeeds, and must leave them as they were when it fails), once the saves of the
// file that this process has handed in are written (so never from inside a
// save). A missing file gives nothing; a file that is present but cannot be read or decoded gives
// nothing too, after a copy of it has been kept aside (noted in
// StoreProblems, so that the empty start is explained).
template <typename Decode>
auto loadStoreFile(const QString &path, Decode &&decode, StoreFileLayout layout = StoreFileLayout::asStored)
    -> decltype(std::forward<Decode>(decode)(std::declval<QByteArray &>()))
{
    // What this process has handed in to be saved comes first.
    Saver::waitForSavesOf(path);
    StoreFileContent content = readStoreFile(path, layout);
    if (content.status == StoreFileContent::Status::Missing)
        return {};
    if (content.status == StoreFileContent::Status::Read) {
        try {
            auto value = std::forward<Decode>(decode)(content.bytes);
            if (value)
                return value;
        } catch (const std::bad_alloc &) {
            // Too large to decode here: kept aside like a damaged file.
        }
        // What is kept aside is the file as it stands, layout and all.
        if (layout == StoreFileLayout::stripped) {
            content = StoreFileContent();
            content = readStoreFile(path);
        }
    }
    noteKeptAside(path, keepDamagedCopy(path, content));
    return {};
}

} // namespace korva::platform
