#pragma once

#include "console/command_line.h"

// velmora's own options and operands, and the screenless run a command line
// that gives any of them asks for.

namespace velmora {

inline constexpr console::ProgramOption ScreenlessOptions[] = {
    {"evaluate", 'e', "FORMULA",
     "print the value of FORMULA, typed as in the formula\n"
     "editor; - reads one formula a line from standard\n"
     "input",
     "velmora -e 'r(A+B)/Cs' A=1 B=3 C=2"},
    {"values", 'f', "FILE",
     "take the variables and formulas of a saved-values\n"
     "file (- for standard input); without -e, evaluate\n"
     "its eight formulas",
     "velmora -f values.txt B=7"},
    {"stages", 0, "", "print every line the evaluate screen shows",
     "printf 'A+B*C\\n(A\\n' | velmora --stages -e - A=2 B=3 C=4"},
    {"record", 0, "", "print each evaluation as the results log holds it",
     "velmora --record -f values.txt"},
    {"verify", 0, "",
     "make every library call on the reference engine too;\n"
     "a formula whose answers differ fails",
     "printf 'A/B\\nrA\\n' | velmora --verify -e - A=2 B=3"},
};

inline constexpr console::ProgramOperand ScreenlessOperands[] = {
    {"NAME=VALUE", "set variable NAME, A to H in either case, to VALUE\n"
                   "(typed as in the value editor)",
     "velmora -e A/B A=22 B=7"},
};

// Runs what the command line asks for without a screen: the options and
// operands are read (a file named by -f among them) before anything is
// evaluated, and a usage error ends the run with status 2 and one line.
// Returns the exit status.
int RunFromCommandLine(const console::CommandLineAnswer& answer,
                       const console::ProgramAbout& about);

}  // namespace velmora
