#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace korva {

// The address of `path` (e.g. "/chat/completions") under a channel's base
// address: the base trimmed of white space and line breaks at both ends and
// of every trailing "/", then the path. Otherwise the base is used as typed:
// its own path stays and no scheme is added, so an empty base gives the
// relative reference `path`. Nothing when the text cannot form an address.
std::optional<QUrl> serviceAddress(const QString &baseURL, QStringView path);

} // namespace korva
