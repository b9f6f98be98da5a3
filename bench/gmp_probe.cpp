// gmp-probe: reads the lines decarith-probe reads and answers them with GMP
// (bench/gmp_peer.h), text in and text out, to time the two as whole
// processes on the same file.
//
// Its lines are read, checked and answered as decimal/probe/probe_lines.h says,
// in the same blocks as decarith-probe's, so that the two differ in their
// arithmetic alone. The edition may be any word (GMP has one); one that
// starts with "digit" has no SQUARE or ROOT, as in decarith-probe.

#include <string_view>

#include "bench/gmp_peer.h"
#include "decimal/probe/probe_lines.h"

namespace {

// The result text of one line, or "error: " and why it cannot be run.
ShortText RunLine(std::string_view line) {
  probe_lines::Fields fields = probe_lines::SplitFields(line);
  probe_lines::Request request =
      probe_lines::ReadRequest(fields, !fields[0].starts_with("digit"));
  if (!request.error.empty()) return request.error;
  // The peer tests every operand, so the known-valid flag changes nothing.
  const auto& x = request.operands;
  return gmp_peer::Run(request.operation, x[0], x[1], request.flags[1]);
}

}  // namespace

int main() { return probe_lines::AnswerLines("gmp-probe", RunLine); }
