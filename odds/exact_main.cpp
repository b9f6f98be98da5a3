/*
 * Gives the shared program runner the exact variant together with its help text, and returns the
 * runner's result as the exit status.
 */
#include "console/command_line.h"
#include "odds/exact.h"
#include "odds/odds_program.h"

namespace {

// The doubled backslashes show as \n in the help, for the shell's printf to turn into line ends.
constexpr console::ProgramOperand Operands[] = {
    {"N K", "print the two results for N objects picking K items", "breskol-exact 49 6"},
    {"-", "answer each line \"N K\" of standard input",
     "printf '36 6\\n49 6\\n' | breskol-exact -"},
};

constexpr console::ProgramAbout About{
    "breskol-exact",
    "Lottery odds, exactly: for n objects (2 to 145) and k items picked from\n"
    "them, the number of combinations n!/(k!(n-k)!) and the chance in percent\n"
    "of guessing the right one in one try, computed in exact decimal arithmetic.\n",
    {}, Operands, odds::OddsSynopsis};
// The help spells the limit out as "2 to 145", which cannot follow FacLimit by itself.
static_assert(decarith::FacLimit == 145, "the help text names the largest n");

}  // namespace

int main(int argc, char** argv) {
  return odds::RunOddsProgram(argc, argv, About, odds::ExactVariant);
}
