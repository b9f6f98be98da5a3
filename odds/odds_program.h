#pragma once

#include "console/command_line.h"
#include "odds/dialogue.h"

// The operands of the odds programs, N K or -, and the screenless run a
// command line that gives them asks for.

namespace odds {

// The synopsis both programs show on --help.
inline constexpr std::string_view OddsSynopsis = "[OPTION] [N K | -]";

// Answers the pair N K, or with "-" every pair of standard input, without a
// screen; other operands end the run with status 2 and one line. Returns
// the exit status.
int RunOddsFromCommandLine(const console::CommandLineAnswer& answer,
                           const console::ProgramAbout& about, const Variant& variant);

}  // namespace odds
