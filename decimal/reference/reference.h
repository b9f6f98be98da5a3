#pragma once

// The reference engine's operations: the library's original procedures,
// behind the same text-level steps as the programs' operations, so that the
// tests, the benchmarks and the probe can check and time the fast engine
// against them. Same contracts as in decarith.h; the programs never link
// these. Below them, the operations by name and each engine's as a table,
// for the code that runs the two side by side.

#include <string_view>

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

// The seven operations, for code that names or picks them.
enum class Operation { Plus, Minus, Times, Divide, Fac, Square, Root };

constexpr std::string_view OperationName(Operation operation) {
  switch (operation) {
    case Operation::Plus: return "PLUS";
    case Operation::Minus: return "MINUS";
    case Operation::Times: return "TIMES";
    case Operation::Divide: return "DIVIDE";
    case Operation::Fac: return "FAC";
    case Operation::Square: return "SQUARE";
    case Operation::Root: return "ROOT";
  }
  return "";
}

// The digit edition has no SQUARE and no ROOT.
constexpr bool HasOperation(Edition edition, Operation operation) {
  return edition == Edition::Limb ||
         (operation != Operation::Square && operation != Operation::Root);
}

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
