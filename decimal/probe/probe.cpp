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

#include "decimal/check/operation_table.h"
#include "decimal/decarith.h"
#include "decimal/probe/probe_lines.h"

namespace {

using decarith::Edition;
using probe_lines::Request;

struct ProbeEdition {
  std::string_view name;
  bool limb;
  const decarith::OperationTable& table;
};

constexpr std::array<ProbeEdition, 4> Editions = {{
    {"limb", true, decarith::FastTable<Edition::Limb>},
    {"digit", false, decarith::FastTable<Edition::Digit>},
    {"limb-reference", true, decarith::ReferenceTable<Edition::Limb>},
    {"digit-reference", false, decarith::ReferenceTable<Edition::Digit>},
}};

// The result text of one line, or "error: " and why it cannot be run.
ShortText RunLine(std::string_view line) {
  probe_lines::Fields fields = probe_lines::SplitFields(line);
  const ProbeEdition* edition = nullptr;
  for (const ProbeEdition& candidate : Editions) {
    if (candidate.name == fields[0]) edition = &candidate;
  }
  Request request = probe_lines::ReadRequest(
      fields, edition != nullptr ? std::optional<bool>(edition->limb) : std::nullopt);
  if (!request.error.empty()) return request.error;
  // The request has been checked: SQUARE and ROOT come only for a limb edition.
  const auto& x = request.operands;
  return decarith::RunOperation(edition->table, request.operation, x[0], x[1], request.flags[0],
                                request.flags[1]);
}

}  // namespace

int main() { return probe_lines::AnswerLines("decarith-probe", RunLine); }
