#include <optional>

#include "console/command_line.h"
#include "console/line_streams.h"
#include "console/out_of_memory.h"
#include "console/real_terminal.h"
#include "evaluator/screenless_options.h"
#include "evaluator/velmora.h"

namespace {

constexpr console::ProgramAbout About{
    "velmora",
    "A formula evaluator on exact decimal numbers of up to 255 characters: eight\n"
    "variables A to H and eight formulas over them with + - * / ! (factorial),\n"
    "square and square root. A formula is shown in reverse Polish notation, as\n"
    "decimal library calls and with its exact value. Values and formulas can be\n"
    "saved to a file and loaded again; evaluations can be logged to velmora.out\n"
    "in the current directory, which every start empties.\n",
    velmora::ScreenlessOptions, velmora::ScreenlessOperands, "[OPTION]... [NAME=VALUE]..."};

}  // namespace

// Decided before anything opens the terminal: given options or operands,
// velmora runs without a screen, and neither the terminal nor the results
// log is touched.
int main(int argc, char** argv) {
  // No arguments: nothing is built to read them, so that memory short from
  // the start is told by the terminal's set-up.
  if (argc > 1) {
    console::UseLocaleCharacterType();  // for the messages that quote arguments
    std::optional<int> status = console::RunSayingOutOfMemory(About.name, [&] {
      console::CommandLineAnswer answer =
          console::ReadCommandLine(console::ArgumentsOf(argc, argv), About);
      if (!answer.run) return std::optional<int>(console::PrintAnswer(answer, About));
      if (!answer.options.empty() || !answer.operands.empty()) {
        return std::optional<int>(velmora::RunFromCommandLine(answer, About));
      }
      return std::optional<int>();
    });
    if (status) return *status;
  }
  console::Console console(console::OpenRealTerminal(About.name));
  velmora::RunVelmora(console);
}
