#pragma once

#include <QString>
#include <QtGlobal>

namespace korva::platform {

// A file opened for reading only if it is a regular file. Opening never
// blocks: a named pipe, a device or a folder (a link to one too) is refused
// before a byte is read, since reading it could wait forever or never end.
class RegularFile
{
public:
    enum class Status {
        opened,
        missing, // nothing by that name
        notRegular, // present, but a pipe, device, socket or folder
        failed, // present, but it could not be opened or examined
    };

    explicit RegularFile(const QString &path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    Status status() const { return m_status; }
    bool isOpen() const { return m_status == Status::opened; }
    // The size when it was opened.
    qint64 size() const { return m_size; }

    // Reads until `capacity` bytes are in `data` or the file ends; -1 on an
    // error.
    qint64 read(char *data, qint64 capacity);

private:
    int m_fd = -1;
    Status m_status = Status::failed;
    qint64 m_size = 0;
};

} // namespace korva::platform
