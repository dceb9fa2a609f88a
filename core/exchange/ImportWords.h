#pragma once

#include "records/Role.h"
#include "records/WritingMode.h"

#include <QStringView>

#include <optional>

namespace korva {

// The role words of foreign exports, compared in lower case ("Human" is a
// user). Anything else, also an empty word, has no role.
std::optional<Role> roleFromWord(QStringView word);

// The mode or type words of foreign exports, compared in lower case; an
// unknown or missing word is the plain mode.
WritingMode modeFromWord(QStringView word);

} // namespace korva
