#pragma once

#include "text/short_text.h"

namespace odds {

// The most decimals FormatFixed writes, and the significant digits it keeps.
inline constexpr int MaximumDecimals = 18;
inline constexpr int SignificantDigits = 18;

// Writes a finite x in fixed notation with `decimals` decimals (0 to 18;
// more gives 18) and no padding: "-" for a negative value, the integer part
// ("0" below one), and "." with exactly that many decimals when there are
// any. Only 18 significant digits are real; later positions read "0". A
// value of 10 to the power 36 or more is written in scientific notation
// instead, with a blank or "-" in front and a four-digit exponent:
// " 9.05485146561032812E+0058".
ShortText FormatFixed(long double x, int decimals);

}  // namespace odds
