#include "odds/float.h"

#include <cassert>
#include <limits>

#include "odds/extended_format.h"

namespace odds {

// The results are only what they claim (18 significant digits, and 1500!
// of about 4.8E+4114 in range) with the 80-bit extended format.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "breskol-float needs long double to be the 80-bit extended format "
              "(64-bit significand, 15-bit exponent)");

long double ExtendedFactorial(std::uint16_t m) {
  if (m <= 1) return 1.0L;
  return ExtendedFactorial(static_cast<std::uint16_t>(m - 1)) * static_cast<long double>(m);
}

ExtendedOdds FloatOdds(int objectCount, int itemCount) {
  assert(1 <= itemCount && itemCount <= objectCount && objectCount <= 1500);
  long double objectFactorial;
  long double itemFactorial;
  if (objectCount != itemCount) {
    objectFactorial = ExtendedFactorial(static_cast<std::uint16_t>(objectCount));
    itemFactorial = ExtendedFactorial(static_cast<std::uint16_t>(itemCount));
  } else {
    // n / (0! * n) is exactly 1, without computing n! twice.
    objectFactorial = objectCount;
    itemFactorial = objectCount;
  }
  long double restFactorial = ExtendedFactorial(static_cast<std::uint16_t>(objectCount - itemCount));
  long double combinations = objectFactorial / (restFactorial * itemFactorial);
  long double reciprocal = 1.0L / combinations;
  return {combinations, 100.0L * reciprocal};
}

OddsTexts FloatOddsTexts(int objectCount, int itemCount) {
  ExtendedOdds odds = FloatOdds(objectCount, itemCount);
  // 20 decimals asked for, 18 written.
  return {FormatFixed(odds.Combinations, 0), FormatFixed(odds.Percentage, 20)};
}

}  // namespace odds
