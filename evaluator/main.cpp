#include "console/command_line.h"
#include "console/real_terminal.h"
#include "evaluator/velmora.h"

namespace {

constexpr console::ProgramAbout About{
    "velmora",
    "A formula evaluator on exact decimal numbers of up to 255 characters: eight\n"
    "variables A to H and eight formulas over them with + - * / ! (factorial),\n"
    "square and square root. A formula is shown in reverse Polish notation, as\n"
    "decimal library calls and with its exact value. Values and formulas can be\n"
    "saved to a file and loaded again; evaluations can be logged to velmora.out\n"
    "in the current directory, which every start empties.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = console::AnswerCommandLine(argc, argv, About)) return *status;
  console::Console console(console::OpenRealTerminal(About.name));
  velmora::RunVelmora(console);
}
