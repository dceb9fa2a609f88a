#include "platform/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace korva::platform {

QString fixedDecimalText(double value, int decimals)
{
    // Room for the longest double in fixed notation: a sign, 309 digits, a
    // point and 17 decimals.
    char text[340];
    const auto [end, error]
        = std::to_chars(text, std::end(text), value, std::chars_format::fixed, std::clamp(decimals, 0, 17));
    if (error != std::errc())
        return {};
    return QString::fromLatin1(text, end - text);
}

} // namespace korva::platform
