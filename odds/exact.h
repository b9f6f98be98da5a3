#pragma once

#include "decimal/decarith.h"
#include "odds/dialogue.h"

// breskol-exact: the odds computed exactly with decarith's digit edition,
// for n up to decarith::FacLimit (145), the largest number FAC takes.
namespace odds {

// The count of combinations as an integer text and the chance of one guess
// as a percentage text, both exactly as the library returns them (its error
// word included), for 1 <= k <= n <= FacLimit. The percentage comes from the
// reciprocal of the count cut to 252 characters.
OddsTexts ExactOdds(int objectCount, int itemCount);

inline constexpr Variant ExactVariant{decarith::FacLimit, "ONE", true, ExactOdds};

}  // namespace odds
