/*
 * Decides whether a terminal can hold the screen and builds the two texts for when it cannot: the
 * request to resize and the message to the user. Nothing here reads the environment or writes to
 * the terminal; results depend on the arguments alone.
 */
#include "console/terminal_size.h"

#include <algorithm>
#include <string_view>

#include "console/screen.h"

namespace console {

bool FitsTheScreen(TerminalSize size) {
  return size.columns >= ScreenColumns && size.rows >= ScreenRows;
}

Multiplexer MultiplexerOf(const char* tmux, const char* sty, const char* term) {
  // A variable set to the empty string counts as missing.
  auto present = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  std::string_view type = term != nullptr ? term : "";
  // Tmux is tested first because its panes may run with TERM=screen, which the next test would
  // take for GNU screen.
  if (present(tmux) || type.starts_with("tmux")) return Multiplexer::Tmux;
  if (present(sty) || type.starts_with("screen")) return Multiplexer::Screen;
  return Multiplexer::None;
}

std::string WindowSizeRequest(TerminalSize size) {
  // Each dimension is raised on its own, so 120x24 asks for 25 rows and keeps its 120 columns.
  return "\x1b[8;" + std::to_string(std::max(size.rows, ScreenRows)) + ";" +
         std::to_string(std::max(size.columns, ScreenColumns)) + "t";
}

std::string TooSmallReason(TerminalSize size, Multiplexer multiplexer, bool asked) {
  std::string reason = "needs a terminal of at least " + std::to_string(ScreenColumns) + "x" +
                       std::to_string(ScreenRows) + ", this one is " +
                       std::to_string(size.columns) + "x" + std::to_string(size.rows);
  switch (multiplexer) {
    case Multiplexer::Tmux: return reason + "; make the tmux pane larger";
    case Multiplexer::Screen: return reason + "; make the screen window larger";
    case Multiplexer::None: break;
  }
  reason += "; make the window larger";
  // Only reached without a multiplexer; under one, `asked` has no effect on the text.
  if (asked) reason += " (the terminal did not take the request to resize it)";
  return reason;
}

}  // namespace console
