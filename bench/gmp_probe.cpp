// gmp-probe: reads the lines decarith-probe reads and answers them with GMP
// (bench/gmp_peer.h), text in and text out, to time the two as whole
// processes on the same file.
//
// A line is tab-separated fields: the edition (any word: GMP has one), the
// operation, its operands and its flags (true or false) in argument order.
// Each line prints the result text, or "error: " and a reason, and a line feed.

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/gmp_peer.h"

namespace {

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

constexpr std::size_t MostFields = 6;

// The result text of one line, or "error: " and why it cannot be run.
ShortText RunLine(std::string_view line) {
  std::array<std::string_view, MostFields> fields;
  std::size_t count = 0;
  for (;;) {
    if (count == MostFields) return "error: wrong number of fields";
    std::size_t tab = line.find('\t');
    fields[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (count < 2) return "error: expected edition, operation and arguments";
  const Operation* operation = nullptr;
  for (const Operation& candidate : Operations) {
    if (candidate.name == fields[1]) operation = &candidate;
  }
  if (operation == nullptr) return "error: unknown operation";
  if (operation->limbOnly && fields[0].starts_with("digit")) {
    return "error: no such operation in the digit edition";
  }
  if (count != 2 + operation->operands + operation->flags) return "error: wrong number of fields";
  for (std::size_t i = 0; i < operation->operands; ++i) {
    if (fields[2 + i].size() > ShortText::Capacity) {
      return "error: operand longer than 255 characters";
    }
  }
  for (std::size_t i = 0; i < operation->flags; ++i) {
    std::string_view flag = fields[2 + operation->operands + i];
    if (flag != "true" && flag != "false") return "error: a flag must be true or false";
  }
  std::string_view name = operation->name;
  // The peer tests every operand, so the known-valid flag changes nothing.
  if (name == "PLUS") return gmp_peer::Plus(fields[2], fields[3]);
  if (name == "MINUS") return gmp_peer::Minus(fields[2], fields[3]);
  if (name == "TIMES") return gmp_peer::Times(fields[2], fields[3]);
  if (name == "DIVIDE") return gmp_peer::Divide(fields[2], fields[3], fields[5] == "true");
  if (name == "FAC") return gmp_peer::Factorial(fields[2]);
  if (name == "SQUARE") return gmp_peer::Square(fields[2]);
  return gmp_peer::Root(fields[2]);
}

}  // namespace

int main() {
  // The whole input at once and the output in large writes: the process
  // should cost no more than its jobs.
  std::string input;
  std::array<char, 1 << 16> chunk;
  for (;;) {
    std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    input.append(chunk.data(), got);
    if (got < chunk.size()) break;
  }
  std::string output;
  output.reserve(1 << 20);
  std::string_view rest = input;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ShortText result = RunLine(line);
    output.append(result.view());
    output += '\n';
    if (output.size() >= (1 << 20) - 512) {
      std::fwrite(output.data(), 1, output.size(), stdout);
      output.clear();
    }
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
