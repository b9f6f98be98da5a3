#include "console/command_line.h"
#include "console/real_terminal.h"
#include "odds/float.h"

namespace {

constexpr console::ProgramAbout About{
    "breskol-float",
    "Lottery odds in floating point: for n objects (2 to 1500) and k items\n"
    "picked from them, the number of combinations n!/(k!(n-k)!) and the chance\n"
    "in percent of guessing the right one in one try, computed in 80-bit\n"
    "extended floating point to 18 significant digits.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = console::AnswerCommandLine(argc, argv, About)) return *status;
  console::Console console(console::OpenRealTerminal(About.name));
  odds::RunOdds(console, odds::FloatVariant);
}
