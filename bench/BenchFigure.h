#pragma once

#include <optional>
#include <string_view>

namespace korva::bench {

// One figure of a benchmark program, printed as a single line that
// scripts/bench.sh gathers into its closing table:
//
//   KORVA-FIGURE <tab> name <tab> value <tab> unit <tab> bar <tab> holds
//
// `bar` is "<= <limit> <unit>" or "-" for a figure reported for information;
// `holds` is "yes", "NO", or "-" without a bar. A value that could not be
// measured (NaN) prints as "-" and never holds its bar.
void reportFigure(std::string_view name, double value, std::string_view unit,
                  std::optional<double> atMost = std::nullopt);

// The prefix of those lines.
inline constexpr std::string_view kFigurePrefix = "KORVA-FIGURE";

} // namespace korva::bench
