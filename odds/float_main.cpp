/*
 * Starts breskol-float: main passes its arguments, the help texts and FloatVariant to
 * RunOddsProgram, so what is particular to this program is the constant data below.
 */
#include "console/command_line.h"
#include "odds/float.h"
#include "odds/odds_program.h"

namespace {

// The backslashes are doubled so that the help shows "\n" as typed, for the shell's printf to turn
// into line ends.
constexpr console::ProgramOperand Operands[] = {
    {"N K", "print the two results for N objects picking K items", "breskol-float 1500 750"},
    {"-", "answer each line \"N K\" of standard input",
     "printf '36 6\\n49 6\\n' | breskol-float -"},
};

constexpr console::ProgramAbout About{
    "breskol-float",
    "Lottery odds in floating point: for n objects (2 to 1500) and k items\n"
    "picked from them, the number of combinations n!/(k!(n-k)!) and the chance\n"
    "in percent of guessing the right one in one try, computed in 80-bit\n"
    "extended floating point to 18 significant digits.\n",
    {}, Operands, odds::OddsSynopsis};

}  // namespace

int main(int argc, char** argv) {
  return odds::RunOddsProgram(argc, argv, About, odds::FloatVariant);
}
