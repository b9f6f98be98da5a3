// decarith-probe: runs library operations from standard input, one per line,
// for tests and benchmarks.
//
// Its lines are read, checked and answered as decimal/probe_lines.h says.
// The editions are limb and digit, as the programs have them, and
// limb-reference and digit-reference, the same operations over the
// reference engine.

#include <array>
#include <optional>
#include <string_view>

#include "decimal/decarith.h"
#include "decimal/probe_lines.h"
#include "decimal/reference.h"

namespace {

using decarith::Edition;
using probe_lines::Request;

template <Edition E>
ShortText RunFast(const Request& r) {
  std::string_view name = r.operation->name;
  const auto& x = r.operands;
  const auto& f = r.flags;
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

template <Edition E>
ShortText RunReference(const Request& r) {
  namespace reference = decarith::reference;
  std::string_view name = r.operation->name;
  const auto& x = r.operands;
  const auto& f = r.flags;
  if (name == "PLUS") return reference::PLUS<E>(x[0], x[1], f[0]);
  if (name == "MINUS") return reference::MINUS<E>(x[0], x[1], f[0]);
  if (name == "TIMES") return reference::TIMES<E>(x[0], x[1], f[0]);
  if (name == "DIVIDE") return reference::DIVIDE<E>(x[0], x[1], f[0], f[1]);
  if (name == "FAC") return reference::FAC<E>(x[0]);
  if constexpr (E == Edition::Limb) {
    if (name == "SQUARE") return reference::SQUARE(x[0]);
    if (name == "ROOT") return reference::ROOT(x[0]);
  }
  return "error: no such operation";
}

struct EditionName {
  std::string_view name;
  bool limb;
  bool reference;
};

constexpr std::array<EditionName, 4> Editions = {{
    {"limb", true, false},
    {"digit", false, false},
    {"limb-reference", true, true},
    {"digit-reference", false, true},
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
  if (edition->reference) {
    return edition->limb ? RunReference<Edition::Limb>(request)
                         : RunReference<Edition::Digit>(request);
  }
  return edition->limb ? RunFast<Edition::Limb>(request) : RunFast<Edition::Digit>(request);
}

}  // namespace

int main() { return probe_lines::AnswerLines("decarith-probe", RunLine); }
