#pragma once

#include <QString>

namespace korva::platform {

// The value with exactly `decimals` digits after a "." (at most 17), as
// printf's "%.*f" writes it in the C locale: the exact binary value is
// rounded, so an exact half goes to the even digit (2.5 gives "2", 1.25
// gives "1.2"). The same in every locale.
QString fixedDecimalText(double value, int decimals);

} // namespace korva::platform
