#pragma once

#include "records/RawValue.h"

namespace korva {

// Who wrote a message.
enum class Role {
    user,
    assistant,
    system
};

QString rawValue(Role role);

template <>
std::optional<Role> fromRawValue<Role>(QAnyStringView raw);

template <>
const QList<Role> &allCases<Role>();

} // namespace korva
