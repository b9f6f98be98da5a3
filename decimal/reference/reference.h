#pragma once

// The reference engine's operations: the library's original procedures,
// behind the same text-level steps as the programs' operations, so that the
// fast engine can be checked and timed against them. Same contracts as in
// decarith.h, whose ReferenceLimbTable and ReferenceDigitTable (defined in
// reference.cpp) are the way to them: for the tests, the benchmarks, the
// probe, and velmora --verify.

#include "decimal/decarith.h"

namespace decarith::reference {

template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid);
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid);
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid);
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly);
template <Edition E>
ShortText FAC(ShortText x);
ShortText SQUARE(ShortText x);
ShortText ROOT(ShortText x);

}  // namespace decarith::reference
