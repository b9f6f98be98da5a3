// decarith-probe: runs library operations from standard input, one per line,
// for tests and benchmarks.
//
// Its lines are read, checked and answered as decimal/probe/probe_lines.h says.
// The editions are limb and digit, as the programs have them, and
// limb-reference and digit-reference, the same operations over the
// reference engine.

#include <array>
#include <optional>
#include <string_view>

#include "decimal/decarith.h"
#include "decimal/probe/probe_lines.h"
#include "decimal/reference/reference.h"

namespace {

using decarith::Edition;
using probe_lines::Request;

ShortText Run(const decarith::Operations& operations, const Request& r) {
  std::string_view name = r.operation->name;
  const auto& x = r.operands;
  const auto& f = r.flags;
  if (name == "PLUS") return operations.PLUS(x[0], x[1], f[0]);
  if (name == "MINUS") return operations.MINUS(x[0], x[1], f[0]);
  if (name == "TIMES") return operations.TIMES(x[0], x[1], f[0]);
  if (name == "DIVIDE") return operations.DIVIDE(x[0], x[1], f[0], f[1]);
  if (name == "FAC") return operations.FAC(x[0]);
  // The request has been checked: SQUARE and ROOT come only for a limb edition.
  if (name == "SQUARE") return operations.SQUARE(x[0]);
  if (name == "ROOT") return operations.ROOT(x[0]);
  return "error: no such operation";
}

struct EditionName {
  std::string_view name;
  bool limb;
  const decarith::Operations& operations;
};

constexpr std::array<EditionName, 4> Editions = {{
    {"limb", true, decarith::FastOperations<Edition::Limb>},
    {"digit", false, decarith::FastOperations<Edition::Digit>},
    {"limb-reference", true, decarith::ReferenceOperations<Edition::Limb>},
    {"digit-reference", false, decarith::ReferenceOperations<Edition::Digit>},
}};

// The result text of one line, or "error: " and why it cannot be run.
ShortText RunLine(std::string_view line) {
  probe_lines::Fields fields = probe_lines::SplitFields(line);
  const EditionName* edition = nullptr;
  for (const EditionName& candidate : Editions) {
    if (candidate.name == fields[0]) edition = &candidate;
  }
  Request request = probe_lines::ReadRequest(
      fields, edition != nullptr ? std::optional<bool>(edition->limb) : std::nullopt);
  if (!request.error.empty()) return request.error;
  return Run(edition->operations, request);
}

}  // namespace

int main() { return probe_lines::AnswerLines("decarith-probe", RunLine); }
