#pragma once

#include <QString>

#include <optional>

namespace korva::platform {

// How a key is shown: "未配置" when there is none; one "•" per character up
// to 8 characters; otherwise the first 4, "••••" and the last 4. Characters
// are user-perceived characters.
QString maskedKey(const std::optional<QString> &key);

} // namespace korva::platform
