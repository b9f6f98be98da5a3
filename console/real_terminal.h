#pragma once

#include <string_view>

#include "console/console.h"

namespace console {

// Takes the real terminal (ncursesw) for the program `programName`, once,
// and gives it back as it was on every way out (see TerminalGuard): a
// normal end, a stop, and every signal that would end the program, which
// then ends with status 128 + the signal's number. Ctrl-Z suspends it, and
// the screen is drawn anew when it goes on. The last screen stays, with the
// cursor on the line below it. Keys are read with KeyDecoder, in the
// locale's character set and with the escape delay ESCDELAY asks for (read
// once, at the start). A terminal that hangs up, while the program waits
// for a key or sounds a tone, ends it at once with status 129.
//
// When standard input or output is no terminal, or the terminal is smaller
// than 80 by 25, the program exits with status 1 and one line on standard
// error that says why. A terminal that is too small is first asked to grow
// (outside tmux and screen, whose panes only their user can resize), and
// the program starts if it does within half a second.
//
// When memory runs out before the screen is set up, the program exits with
// the run-time error OutOfMemory (203) and "out of memory" on standard
// error.
Terminal& OpenRealTerminal(std::string_view programName);

}  // namespace console
