#pragma once

#include <QString>

#include <optional>

namespace korva::platform {

// The folder in which every store keeps its files: the user's data folder
// (XDG_DATA_HOME, usually ~/.local/share) with "Korva" appended, or the
// temporary folder with "Korva" appended when there is no data folder.
QString defaultAppFolder();

// The given folder as it stands, or the default one. The folder is created
// (with its parents) and made owner-only; failures are left for the first
// write to find.
QString prepareAppFolder(const std::optional<QString> &folder = std::nullopt);

// Creates a folder and its missing parents; the folder itself is created
// 0700, so it is never open to others, and an existing one is made 0700.
bool makePrivateFolder(const QString &path);

} // namespace korva::platform
