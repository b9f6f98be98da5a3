#pragma once

#include "console/command_line.h"
#include "odds/dialogue.h"

// The start of both odds programs: their command line, then the dialogue on
// the terminal, or the pairs their operands give answered without a screen.

namespace odds {

// The synopsis both programs show on --help.
inline constexpr std::string_view OddsSynopsis = "[OPTION] [N K | -]";

// Reads the command line before anything opens the terminal. Without
// operands the dialogue runs on the terminal; with the pair N K, or "-" for
// every pair of standard input, they are answered without a screen; other
// operands end the run with status 2 and one line. Returns the exit status.
int RunOddsProgram(int argc, const char* const* argv, const console::ProgramAbout& about,
                   const Variant& variant);

}  // namespace odds
