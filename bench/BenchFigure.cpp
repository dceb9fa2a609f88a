#include "BenchFigure.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace korva::bench {

namespace {

// Three significant digits or so, without a long tail of decimals.
std::string number(double value)
{
    if (std::isnan(value))
        return "-";
    const double size = std::fabs(value);
    const int decimals = size >= 100 ? 0 : size >= 10 ? 1 : 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

void reportFigure(std::string_view name, double value, std::string_view unit, std::optional<double> atMost)
{
    std::string bar = "-";
    std::string holds = "-";
    if (atMost) {
        bar = "<= " + number(*atMost) + " " + std::string(unit);
        holds = !std::isnan(value) && value <= *atMost ? "yes" : "NO";
    }
    std::printf("%.*s\t%.*s\t%s\t%.*s\t%s\t%s\n", int(kFigurePrefix.size()), kFigurePrefix.data(),
                int(name.size()), name.data(), number(value).c_str(), int(unit.size()), unit.data(),
                bar.c_str(), holds.c_str());
    std::fflush(stdout);
}

} // namespace korva::bench
