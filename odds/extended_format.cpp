#include "odds/extended_format.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace odds {

namespace {

// |x| rounded to 18 significant digits: Digits[0] stands for 10 to the
// power Exponent.
struct Significand {
  char Digits[SignificantDigits];
  int Exponent;
};

// to_chars rounds to nearest from the exact binary value, so the digits
// never suffer a double rounding; a carry to 10 to the power 18 comes back
// as 1 followed by zeros with the exponent raised. It writes no locale's
// decimal point, so the digits stand at fixed places.
Significand RoundToSignificantDigits(long double magnitude) {
  char printed[48];  // "d.ddddddddddddddddde+XXXX"
  std::to_chars_result end = std::to_chars(printed, printed + sizeof printed, magnitude,
                                           std::chars_format::scientific, SignificantDigits - 1);
  assert(end.ec == std::errc());
  Significand rounded{};
  rounded.Digits[0] = printed[0];
  std::copy_n(printed + 2, SignificantDigits - 1, rounded.Digits + 1);
  const char* exponent = printed + SignificantDigits + 2;  // the sign after "e"
  if (*exponent == '+') ++exponent;                        // which from_chars does not take
  std::from_chars(exponent, end.ptr, rounded.Exponent);
  return rounded;
}

// The exponent with its sign and four digits: "E+0058", "E-0005".
ShortText Scientific(bool negative, const Significand& rounded) {
  ShortText text(negative ? "-" : " ");
  text += rounded.Digits[0];
  text += '.';
  text += std::string_view(rounded.Digits + 1, SignificantDigits - 1);
  // An integer conversion, unlike a floating one, is the same in every locale.
  char exponent[sizeof "E-2147483648"];  // the longest an int gives
  std::snprintf(exponent, sizeof exponent, "E%+05d", rounded.Exponent);
  return text + exponent;
}

}  // namespace

ShortText FormatFixed(long double x, int decimals) {
  assert(std::isfinite(x));
  decimals = std::clamp(decimals, 0, MaximumDecimals);
  bool negative = x < 0;
  Significand rounded = RoundToSignificantDigits(std::fabs(x));
  // Fixed notation would need more than 36 integer digits.
  if (rounded.Exponent >= 36) return Scientific(negative, rounded);

  // Keep the digits down to the last decimal written, rounding half up on
  // the first digit dropped; a value whose first digit lies two places or
  // more beyond the last decimal is written as zeros (its count is below 0,
  // and every digit written stands before its first).
  int kept = decimals + rounded.Exponent + 1;
  if (kept >= SignificantDigits) {
    kept = SignificantDigits;
  } else if (kept >= 0 && rounded.Digits[kept] >= '5') {
    int digit = kept - 1;
    while (digit >= 0 && rounded.Digits[digit] == '9') rounded.Digits[digit--] = '0';
    if (digit >= 0) {
      ++rounded.Digits[digit];
    } else {  // carried out of the first digit
      rounded.Digits[0] = '1';
      kept = 1;
      ++rounded.Exponent;
    }
  }
  // The digit that stands for 10 to the power `power`.
  auto digitAt = [&](int power) {
    int index = rounded.Exponent - power;
    return index >= 0 && index < kept ? rounded.Digits[index] : '0';
  };

  ShortText text;
  if (negative) text += '-';
  if (rounded.Exponent < 0) {
    text += '0';
  } else {
    for (int power = rounded.Exponent; power >= 0; --power) text += digitAt(power);
  }
  if (decimals > 0) {
    text += '.';
    for (int power = -1; power >= -decimals; --power) text += digitAt(power);
  }
  return text;
}

}  // namespace odds
