// TEMPORARY: whole-number stand-ins for the limb edition until the decimal
// library is merged. Removed before this branch is finished.

#include <cmath>
#include <string>

#include "decimal/decarith.h"

namespace decarith {

namespace {

// Does whole-number arithmetic on decimal texts by way of long long. Each operation parses its
// operands, computes, and formats the result again; an operand that does not parse, or a result or
// argument out of range, gives Bad. The edition and the bool flags do not affect the results.
bool ToInteger(const ShortText& text, long long& value) {
  std::string digits(text.view());
  if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string::npos) return false;
  // At most 17 characters, sign included, keeps std::stoll within long long, so it cannot throw
  // here.
  if (digits == "-" || digits.find('-', 1) != std::string::npos || digits.size() > 17) return false;
  value = std::stoll(digits);
  return true;
}

ShortText FromInteger(long long value) { return ShortText(std::to_string(value)); }

}  // namespace

bool IsDecimal(std::string_view) { return true; }

template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool) {
  long long a = 0, b = 0, r = 0;
  if (!ToInteger(first, a) || !ToInteger(second, b) || __builtin_add_overflow(a, b, &r)) return Bad;
  return FromInteger(r);
}
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool) {
  long long a = 0, b = 0, r = 0;
  if (!ToInteger(first, a) || !ToInteger(second, b) || __builtin_sub_overflow(a, b, &r)) return Bad;
  return FromInteger(r);
}
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool) {
  long long a = 0, b = 0, r = 0;
  // Unlike a sum of two parsed operands, a product can overflow: 10000000000 times itself gives
  // Bad.
  if (!ToInteger(first, a) || !ToInteger(second, b) || __builtin_mul_overflow(a, b, &r)) return Bad;
  return FromInteger(r);
}
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool, bool) {
  long long a = 0, b = 0;
  if (!ToInteger(dividend, a) || !ToInteger(divisor, b) || b == 0) return Bad;
  // Division truncates toward zero, so -7 / 2 gives -3.
  return FromInteger(a / b);
}
template <Edition E>
ShortText FAC(ShortText x) {
  long long n = 0, r = 1;
  // 20! is the largest factorial a long long holds; 0 and 1 skip the loop and give 1.
  if (!ToInteger(x, n) || n < 0 || n > 20) return Bad;
  for (long long k = 2; k <= n; ++k) r *= k;
  return FromInteger(r);
}
ShortText SQUARE(ShortText x) { return TIMES<Edition::Limb>(x, x, false); }
ShortText ROOT(ShortText x) {
  long long n = 0;
  if (!ToInteger(x, n) || n < 0) return Bad;
  // The cast drops the fraction: the root of 10 is 3.
  return FromInteger(static_cast<long long>(std::sqrt(static_cast<double>(n))));
}

// The template bodies are in this source file, so other files can link only to the editions
// instantiated here.
template ShortText PLUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText MINUS<Edition::Limb>(ShortText, ShortText, bool);
template ShortText TIMES<Edition::Limb>(ShortText, ShortText, bool);
template ShortText DIVIDE<Edition::Limb>(ShortText, ShortText, bool, bool);
template ShortText FAC<Edition::Limb>(ShortText);

}  // namespace decarith
