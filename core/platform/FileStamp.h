#pragma once

#include <QString>

#include <optional>

namespace korva::platform {

// What tells one state of a file from another without reading it: a save by
// atomic rename brings a new inode, an edit in place a new time or size.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // Nothing when the file cannot be looked at (missing, for one).
    static std::optional<FileStamp> of(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace korva::platform
