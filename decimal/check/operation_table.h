#pragma once

// decarith's seven operations as data, for the code that names them, picks
// them or runs both engines side by side (the differential and soak runs, the
// fuzzing harnesses, the probes and the benchmarks): one description per
// operation, beside the tables of each edition's operations over each
// engine (decarith.h), so that each call is written once, over a table.
// The programs never include this.

#include <array>
#include <cstddef>
#include <string_view>

#include "decimal/decarith.h"

namespace decarith {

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

}  // namespace decarith
