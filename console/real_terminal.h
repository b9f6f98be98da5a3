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
// Every cell is drawn on black, and the terminal's colours come back at the
// end. While the program holds the terminal, its flow control is off and
// CR and LF come as typed, and xterm's "meta sends escape" is on.
//
// When standard input or output is no terminal, or a terminal that tells no
// size is smaller than 80 by 25 by its type, the program exits with status
// 1 and one line on standard error that says why. A terminal that tells a
// smaller size is asked once to grow (outside tmux and screen, whose panes
// only their user can resize), and given half a second to; if it stays
// small, the console waits for it (see Console).
//
// When memory runs out before the screen is set up, the program exits with
// the run-time error OutOfMemory (203) and "out of memory" on standard
// error.
Terminal& OpenRealTerminal(std::string_view programName);

}  // namespace console
