#include "odds/odds_program.h"

#include <unistd.h>

#include "console/line_streams.h"
#include "odds/screenless.h"

namespace odds {

int RunOddsFromCommandLine(const console::CommandLineAnswer& answer,
                           const console::ProgramAbout& about, const Variant& variant) {
  const std::vector<std::string>& operands = answer.operands;
  OddsRun run;
  if (operands.size() == 1 && operands[0] == "-") {
    run.fromInput = true;
  } else if (operands.size() == 2 && operands[0] != "-") {
    run.objects = operands[0];
    run.items = operands[1];
  } else {
    return console::PrintAnswer(
        console::RefuseCommandLine(about, "give N and K, or - to read pairs from standard input"),
        about);
  }
  // The texts are ASCII alone: no locale is needed.
  console::StandardStreams streams{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, false, about.name};
  return RunOddsScreenless(variant, run, streams);
}

}  // namespace odds
