#pragma once

// decarith's seven operations as data, for the code that names them, picks
// them or runs both engines side by side (the differential and soak runs, the
// fuzzing harnesses, the probes and the benchmarks): one description per
// operation, and each edition's operations over each engine as a table of
// function pointers, so that each call is written once, over a table.
// The programs never include this.

#include <array>
#include <cstddef>
#include <string_view>

#include "decimal/decarith.h"
#include "decimal/reference/reference.h"

namespace decarith {

enum class Operation { Plus, Minus, Times, Divide, Fac, Square, Root };

// What a caller of an operation by its value needs to know of it.
struct OperationDescription {
  Operation operation;
  std::string_view name;  // as decarith.h spells it
  std::size_t operands;   // texts it takes, 1 or 2
  std::size_t flags;      // KnownValid (two-operand operations), then IntegerOnly (DIVIDE)
  bool limbOnly;          // the digit edition lacks it
};

inline constexpr std::array<OperationDescription, 7> OperationDescriptions = {{
    {Operation::Plus, "PLUS", 2, 1, false},
    {Operation::Minus, "MINUS", 2, 1, false},
    {Operation::Times, "TIMES", 2, 1, false},
    {Operation::Divide, "DIVIDE", 2, 2, false},
    {Operation::Fac, "FAC", 1, 0, false},
    {Operation::Square, "SQUARE", 1, 0, true},
    {Operation::Root, "ROOT", 1, 0, true},
}};

constexpr const OperationDescription& DescriptionOf(Operation operation) {
  return OperationDescriptions[static_cast<std::size_t>(operation)];
}

constexpr bool InEnumOrder() {
  for (std::size_t index = 0; index < OperationDescriptions.size(); ++index) {
    if (static_cast<std::size_t>(OperationDescriptions[index].operation) != index) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "DescriptionOf indexes the descriptions by the enum's values");

constexpr std::string_view OperationName(Operation operation) {
  return DescriptionOf(operation).name;
}

constexpr bool HasOperation(Edition edition, Operation operation) {
  return edition == Edition::Limb || !DescriptionOf(operation).limbOnly;
}

// The operations of one edition over one engine. SQUARE and ROOT are null in
// the digit edition's tables.
struct OperationTable {
  ShortText (*PLUS)(ShortText, ShortText, bool);
  ShortText (*MINUS)(ShortText, ShortText, bool);
  ShortText (*TIMES)(ShortText, ShortText, bool);
  ShortText (*DIVIDE)(ShortText, ShortText, bool, bool);
  ShortText (*FAC)(ShortText);
  ShortText (*SQUARE)(ShortText);
  ShortText (*ROOT)(ShortText);
};

// The programs' engine.
template <Edition E>
inline constexpr OperationTable FastTable = {
    &PLUS<E>, &MINUS<E>, &TIMES<E>, &DIVIDE<E>, &FAC<E>,
    E == Edition::Limb ? &SQUARE : nullptr, E == Edition::Limb ? &ROOT : nullptr};

// The reference engine (decimal/reference/reference.h), linked only where
// this table is used.
template <Edition E>
inline constexpr OperationTable ReferenceTable = {
    &reference::PLUS<E>, &reference::MINUS<E>, &reference::TIMES<E>, &reference::DIVIDE<E>,
    &reference::FAC<E>, E == Edition::Limb ? &reference::SQUARE : nullptr,
    E == Edition::Limb ? &reference::ROOT : nullptr};

// One call of `operation` from a table that has it: the second operand,
// KnownValid and IntegerOnly go only to the operations that take them.
inline ShortText RunOperation(const OperationTable& table, Operation operation,
                              const ShortText& first, const ShortText& second, bool knownValid,
                              bool integerOnly) {
  switch (operation) {
    case Operation::Plus: return table.PLUS(first, second, knownValid);
    case Operation::Minus: return table.MINUS(first, second, knownValid);
    case Operation::Times: return table.TIMES(first, second, knownValid);
    case Operation::Divide: return table.DIVIDE(first, second, knownValid, integerOnly);
    case Operation::Fac: return table.FAC(first);
    case Operation::Square: return table.SQUARE(first);
    case Operation::Root: return table.ROOT(first);
  }
  return Bad;
}

}  // namespace decarith
