#include "odds/exact.h"

#include <cassert>
#include <string>

#include "decimal/decarith.h"

namespace odds {

// The reciprocal keeps this many characters before it is multiplied by 100.
constexpr std::size_t ReciprocalLength = 252;

OddsTexts ExactOdds(int objectCount, int itemCount) {
  assert(1 <= itemCount && itemCount <= objectCount &&
         objectCount <= static_cast<int>(decarith::FacLimit));
  ShortText objectText(std::to_string(objectCount));
  ShortText itemText(std::to_string(itemCount));
  ShortText objectFactorial;
  ShortText itemFactorial;
  if (objectText != itemText) {
    objectFactorial = digit::FAC(objectText);
    itemFactorial = digit::FAC(itemText);
  } else {
    // n / (n * 0!) is the same quotient, 1, without computing n! twice.
    objectFactorial = objectText;
    itemFactorial = objectText;
  }
  // Both are plain digit texts with k <= n, so the difference needs no test.
  ShortText restFactorial = digit::FAC(digit::MINUS(objectText, itemText, true));
  ShortText combinations = digit::DIVIDE(
      objectFactorial, digit::TIMES(itemFactorial, restFactorial, false), false, true);
  ShortText reciprocal = digit::DIVIDE("1", combinations, false, false);
  reciprocal.truncate(ReciprocalLength);
  return {combinations, digit::TIMES(reciprocal, "100", false)};
}

}  // namespace odds
