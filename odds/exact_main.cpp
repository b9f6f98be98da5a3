#include "console/command_line.h"
#include "console/real_terminal.h"
#include "odds/exact.h"

namespace {

constexpr console::ProgramAbout About{
    "breskol-exact",
    "Lottery odds, exactly: for n objects (2 to 145) and k items picked from\n"
    "them, the number of combinations n!/(k!(n-k)!) and the chance in percent\n"
    "of guessing the right one in one try, computed in exact decimal arithmetic.\n"};
static_assert(decarith::FacLimit == 145, "the help text names the largest n");

}  // namespace

int main(int argc, char** argv) {
  if (auto status = console::AnswerCommandLine(argc, argv, About)) return *status;
  console::Console console(console::OpenRealTerminal(About.name));
  odds::RunOdds(console, odds::ExactVariant);
}
