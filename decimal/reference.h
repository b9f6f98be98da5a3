#pragma once

// The reference engine's operations: the library's original procedures,
// behind the same text-level steps as the programs' operations, so that the
// tests, the benchmarks and the probe can check and time the fast engine
// against them. Same contracts as in decarith.h; the programs never link
// these.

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

namespace decarith {

// The operations of one edition over one engine, for the code that runs both
// engines side by side: each call is written once, over a table. SQUARE and
// ROOT are null in the digit edition.
struct Operations {
  ShortText (*PLUS)(ShortText, ShortText, bool);
  ShortText (*MINUS)(ShortText, ShortText, bool);
  ShortText (*TIMES)(ShortText, ShortText, bool);
  ShortText (*DIVIDE)(ShortText, ShortText, bool, bool);
  ShortText (*FAC)(ShortText);
  ShortText (*SQUARE)(ShortText);
  ShortText (*ROOT)(ShortText);
};

template <Edition E>
inline constexpr Operations FastOperations = {
    &PLUS<E>, &MINUS<E>, &TIMES<E>, &DIVIDE<E>, &FAC<E>,
    E == Edition::Limb ? &SQUARE : nullptr, E == Edition::Limb ? &ROOT : nullptr};

template <Edition E>
inline constexpr Operations ReferenceOperations = {
    &reference::PLUS<E>, &reference::MINUS<E>, &reference::TIMES<E>, &reference::DIVIDE<E>,
    &reference::FAC<E>, E == Edition::Limb ? &reference::SQUARE : nullptr,
    E == Edition::Limb ? &reference::ROOT : nullptr};

}  // namespace decarith
