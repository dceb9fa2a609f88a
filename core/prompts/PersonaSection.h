#pragma once

#include "records/RawValue.h"

namespace korva {

// The parts of a persona card, in the order they are rendered and listed.
enum class PersonaSection {
    selfIntro,
    personality,
    speechHabits,
    neverSay,
    examples,
    scene,
    greeting,
};

inline constexpr int kPersonaSectionCount = 7;

// Every section in rendering order; also the sections switched on by default.
template <>
const QList<PersonaSection> &allCases<PersonaSection>();
const QList<PersonaSection> &defaultPersonaSections();

// The JSON form of a section ("self" for selfIntro).
QString rawValue(PersonaSection section);
template <>
std::optional<PersonaSection> fromRawValue<PersonaSection>(QAnyStringView raw);

// The heading used in the rendered card and on the persona screens.
QString label(PersonaSection section);

// A short description of what the section holds.
QString hint(PersonaSection section);

// Position in rendering order, for sorting.
int renderIndex(PersonaSection section);

} // namespace korva
