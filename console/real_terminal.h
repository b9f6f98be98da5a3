#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"

namespace console {

// Takes the real terminal (ncursesw) for the program `programName`, and
// gives it back as it was on every way out: a normal end, a stop, Ctrl-C,
// Ctrl-\, SIGTERM and SIGHUP (which end the program with status 128 + the
// signal's number), and Ctrl-Z (the screen is drawn anew when the program
// goes on). The last screen stays, with the cursor on the line below it.
// When standard input or output is no terminal, or the terminal is smaller
// than 80 by 25, the program exits with status 1 and one line on standard
// error that says why.
std::unique_ptr<Terminal> OpenRealTerminal(std::string_view programName);

}  // namespace console
