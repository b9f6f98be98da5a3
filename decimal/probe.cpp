// decarith-probe: runs library operations from standard input, one per line,
// for tests and benchmarks.
//
// A line is tab-separated fields: the edition (limb or digit), the operation,
// its operands and its flags (true or false) in argument order; an empty
// field is an empty operand. Each line prints the result text, or "error: "
// and a reason for a line that cannot be run, and a line feed.

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decimal/decarith.h"

namespace {

using decarith::Edition;

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<bool> ParseFlag(std::string_view field) {
  if (field == "true") return true;
  if (field == "false") return false;
  return std::nullopt;
}

struct Operation {
  std::string_view name;
  std::size_t operands;
  std::size_t flags;
  bool limbOnly;
};

constexpr std::array<Operation, 7> Operations = {{
    {"PLUS", 2, 1, false},
    {"MINUS", 2, 1, false},
    {"TIMES", 2, 1, false},
    {"DIVIDE", 2, 2, false},
    {"FAC", 1, 0, false},
    {"SQUARE", 1, 0, true},
    {"ROOT", 1, 0, true},
}};

template <Edition E>
ShortText Run(std::string_view name, const std::vector<ShortText>& x, const std::vector<bool>& f) {
  if (name == "PLUS") return decarith::PLUS<E>(x[0], x[1], f[0]);
  if (name == "MINUS") return decarith::MINUS<E>(x[0], x[1], f[0]);
  if (name == "TIMES") return decarith::TIMES<E>(x[0], x[1], f[0]);
  if (name == "DIVIDE") return decarith::DIVIDE<E>(x[0], x[1], f[0], f[1]);
  if (name == "FAC") return decarith::FAC<E>(x[0]);
  if constexpr (E == Edition::Limb) {
    if (name == "SQUARE") return decarith::SQUARE(x[0]);
    if (name == "ROOT") return decarith::ROOT(x[0]);
  }
  return "error: no such operation";
}

// The result text of one line, or "error: " and why it cannot be run.
std::string RunLine(std::string_view line) {
  std::vector<std::string_view> fields = SplitFields(line);
  if (fields.size() < 2) return "error: expected edition, operation and arguments";
  bool limb = fields[0] == "limb";
  if (!limb && fields[0] != "digit") return "error: unknown edition";
  const Operation* operation = nullptr;
  for (const Operation& candidate : Operations) {
    if (candidate.name == fields[1]) operation = &candidate;
  }
  if (operation == nullptr) return "error: unknown operation";
  if (operation->limbOnly && !limb) return "error: no such operation in the digit edition";
  if (fields.size() != 2 + operation->operands + operation->flags) {
    return "error: wrong number of fields";
  }
  std::vector<ShortText> operands;
  for (std::size_t i = 0; i < operation->operands; ++i) {
    std::string_view operand = fields[2 + i];
    if (operand.size() > ShortText::Capacity) return "error: operand longer than 255 characters";
    operands.emplace_back(operand);
  }
  std::vector<bool> flags;
  for (std::size_t i = 0; i < operation->flags; ++i) {
    std::optional<bool> flag = ParseFlag(fields[2 + operation->operands + i]);
    if (!flag) return "error: a flag must be true or false";
    flags.push_back(*flag);
  }
  ShortText result = limb ? Run<Edition::Limb>(operation->name, operands, flags)
                          : Run<Edition::Digit>(operation->name, operands, flags);
  return std::string(result.view());
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string output = RunLine(line);
    output += '\n';
    std::cout.write(output.data(), static_cast<std::streamsize>(output.size()));
  }
  return 0;
}
