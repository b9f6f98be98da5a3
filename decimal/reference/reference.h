#pragma once

// The reference engine's operations: the library's original procedures,
// behind the same text-level steps as the programs' operations, so that the
// tests, the benchmarks and the probe can check and time the fast engine
// against them. Same contracts as in decarith.h; the programs never link
// these. decimal/check/operation_table.h holds them beside the programs'
// operations as tables, for the code that runs the two side by side.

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
