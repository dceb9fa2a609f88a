#pragma once

#include "records/RawValue.h"

namespace korva {

// What kind of endpoint a channel is. Stored and shown; requests are the same.
enum class ProviderKind {
    openaiCompatible,
    deepSeek
};

QString rawValue(ProviderKind kind);

template <>
std::optional<ProviderKind> fromRawValue<ProviderKind>(QAnyStringView raw);

template <>
const QList<ProviderKind> &allCases<ProviderKind>();

} // namespace korva
