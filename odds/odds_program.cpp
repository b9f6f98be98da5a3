#include "odds/odds_program.h"

#include <unistd.h>

#include <optional>

#include "console/line_streams.h"
#include "console/out_of_memory.h"
#include "console/real_terminal.h"
#include "odds/screenless.h"

namespace odds {

namespace {

int RunWithoutScreen(const console::CommandLineAnswer& answer, const console::ProgramAbout& about,
                     const Variant& variant) {
  const std::vector<std::string>& operands = answer.operands;
  OddsRun run;
  if (operands.size() == 1 && operands[0] == "-") {
    run.fromInput = true;
  } else if (operands.size() == 2 && operands[0] != "-") {
    // These are views into the strings of `answer`, which the caller keeps alive until the run has
    // ended.
    run.objects = operands[0];
    run.items = operands[1];
  } else {
    return console::PrintAnswer(
        console::RefuseCommandLine(about, "give N and K, or - to read pairs from standard input"),
        about);
  }
  // The answers are ASCII alone, the same in every locale.
  console::StandardStreams streams{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, false, about.name};
  return RunOddsScreenless(variant, run, streams);
}

}  // namespace

int RunOddsProgram(int argc, const char* const* argv, const console::ProgramAbout& about,
                   const Variant& variant) {
  // No arguments: nothing is built to read them, so that memory short from
  // the start is told by the terminal's set-up.
  if (argc > 1) {
    console::UseLocaleCharacterType();  // for the messages that quote arguments and input
    std::optional<int> status = console::RunSayingOutOfMemory(about.name, [&] {
      console::CommandLineAnswer answer =
          console::ReadCommandLine(console::ArgumentsOf(argc, argv), about);
      if (!answer.run) return std::optional<int>(console::PrintAnswer(answer, about));
      if (!answer.operands.empty()) {
        return std::optional<int>(RunWithoutScreen(answer, about, variant));
      }
      return std::optional<int>();
    });
    if (status) return *status;
  }
  console::Console console(console::OpenRealTerminal(about.name));
  RunOdds(console, variant);
}

}  // namespace odds
