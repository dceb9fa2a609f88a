#pragma once

#include "records/RawValue.h"

namespace korva {

// What a memory note is about. Shown and chosen on the memory screens only;
// the kind never reaches the prompt text.
enum class MemoryKind {
    character,
    world,
    style,
    plot,
    preference,
    other,
};

// Every kind, in the order the screens list them.
template <>
const QList<MemoryKind> &allCases<MemoryKind>();

// The JSON form of a kind.
QString rawValue(MemoryKind kind);
template <>
std::optional<MemoryKind> fromRawValue<MemoryKind>(QAnyStringView raw);

// The Chinese name the screens show.
QString label(MemoryKind kind);

} // namespace korva
