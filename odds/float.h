#pragma once

#include <cstdint>

#include "odds/dialogue.h"

// breskol-float: the odds in 80-bit extended floating point, for n up to
// 1500. Results are approximate beyond their 18th significant digit.
namespace odds {

// m! as an extended value, formed from the left, ((1 * 2) * 3) * ... * m,
// rounded after each multiplication. Recursive: m - 1 calls deep.
long double ExtendedFactorial(std::uint16_t m);

struct ExtendedOdds {
  long double Combinations;
  long double Percentage;
};

// The count of combinations and the chance of one guess in percent, for
// 1 <= k <= n <= 1500.
ExtendedOdds FloatOdds(int objectCount, int itemCount);

// The count with 0 decimals and the percentage with 18, as the results
// screen shows them.
OddsTexts FloatOddsTexts(int objectCount, int itemCount);

inline constexpr Variant FloatVariant{1500, "1", false, FloatOddsTexts};

}  // namespace odds
