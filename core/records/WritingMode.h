#pragma once

#include "records/RawValue.h"

namespace korva {

// How the assistant is asked to answer. Each mode has its own system prompt
// (see prompts/Prompts.h) and sampling temperature.
enum class WritingMode {
    normal,
    expert,
    deep,
    search
};

QString rawValue(WritingMode mode);

// The chip and header text of the mode, e.g. "普通".
QString label(WritingMode mode);

// Sampling temperature sent with chat requests in this mode.
double temperature(WritingMode mode);

template <>
std::optional<WritingMode> fromRawValue<WritingMode>(QAnyStringView raw);

// normal, expert, deep, search.
template <>
const QList<WritingMode> &allCases<WritingMode>();

} // namespace korva
