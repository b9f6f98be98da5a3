#pragma once

#include <string>
#include <vector>

namespace console {

// The size of a terminal, in columns and rows.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Whether the 80 by 25 screen fits.
bool FitsTheScreen(TerminalSize size);

// The program runs under a terminal multiplexer, whose panes only their
// user can resize.
enum class Multiplexer { None, Tmux, Screen };

// From $TMUX, $STY and $TERM (each may be missing): tmux sets TMUX in its
// panes, GNU screen STY; TERM=tmux* or screen* also tells where TMUX did
// not follow (su, ssh).
Multiplexer MultiplexerOf(const char* tmux, const char* sty, const char* term);

// The xterm window-size request (CSI 8 ; rows ; columns t) for a terminal
// that fits the screen: as large as now, and at least 80 by 25.
std::string WindowSizeRequest(TerminalSize size);

// Why the program does not go on on a terminal of this size, and what the
// user can do about it: make the pane larger under a multiplexer, the
// window elsewhere (saying so when the terminal was asked to resize itself
// and did not).
std::string TooSmallReason(TerminalSize size, Multiplexer multiplexer, bool asked);

// The status of a program that ends because its terminal is too small.
inline constexpr int TooSmallStatus = 1;

// What a terminal too small for the screen shows in its place: what the
// screen needs, how large the window (or pane) is, and how to go on. Its
// rows are broken at blanks to the terminal's width (a word wider than
// that is cut), at most the terminal's rows of them, and no more than the
// screen's 80 by 25.
std::vector<std::string> TooSmallNotice(TerminalSize size, Multiplexer multiplexer);

}  // namespace console
