/*
 * Turns a terminal's size into a yes or no, a resize request and texts for the user, all measured
 * against ScreenColumns and ScreenRows. The kind of multiplexer found from the environment values
 * picks the noun in both texts, and decides whether a refused resize is mentioned. The functions
 * keep no state and read no environment themselves, so the caller passes in the values.
 */
#include "console/terminal_size.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/screen.h"

namespace console {

bool FitsTheScreen(TerminalSize size) {
  return size.columns >= ScreenColumns && size.rows >= ScreenRows;
}

Multiplexer MultiplexerOf(const char* tmux, const char* sty, const char* term) {
  auto present = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  std::string_view type = term != nullptr ? term : "";
  // Tmux is tried first, so a pane with TMUX set and TERM=screen counts as tmux. An empty variable
  // counts as missing.
  if (present(tmux) || type.starts_with("tmux")) return Multiplexer::Tmux;
  if (present(sty) || type.starts_with("screen")) return Multiplexer::Screen;
  return Multiplexer::None;
}

std::string WindowSizeRequest(TerminalSize size) {
  // Each dimension is raised on its own, rows first in the sequence: 120x24 gives 8;25;120.
  return "\x1b[8;" + std::to_string(std::max(size.rows, ScreenRows)) + ";" +
         std::to_string(std::max(size.columns, ScreenColumns)) + "t";
}

namespace {

// A size as the user reads it: 80x25.
std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

// What the user makes larger: a multiplexer's pane, or the window.
std::string PlaceToEnlarge(Multiplexer multiplexer) {
  switch (multiplexer) {
    case Multiplexer::Tmux: return "tmux pane";
    case Multiplexer::Screen: return "screen window";
    case Multiplexer::None: break;
  }
  return "window";
}

}  // namespace

std::string TooSmallReason(TerminalSize size, Multiplexer multiplexer, bool asked) {
  std::string reason = "needs a terminal of at least " + SizeText(ScreenColumns, ScreenRows) +
                       ", this one is " + SizeText(size.columns, size.rows) + "; make the " +
                       PlaceToEnlarge(multiplexer) + " larger";
  // Only a window is asked to resize itself.
  if (asked && multiplexer == Multiplexer::None) {
    reason += " (the terminal did not take the request to resize it)";
  }
  return reason;
}

std::vector<std::string> TooSmallNotice(TerminalSize size, Multiplexer multiplexer) {
  std::string text = "Needs " + SizeText(ScreenColumns, ScreenRows) + "; this " +
                     PlaceToEnlarge(multiplexer) + " is " + SizeText(size.columns, size.rows) +
                     ". Make it larger, or press Esc to end.";
  // At least 1, since a width of 0 would keep the cutting loop below from ever ending.
  const auto width = static_cast<std::size_t>(std::clamp(size.columns, 1, ScreenColumns));
  const auto height = static_cast<std::size_t>(std::clamp(size.rows, 1, ScreenRows));
  std::vector<std::string> rows;
  std::string row;
  std::string_view words = text;
  while (!words.empty()) {
    std::size_t blank = words.find(' ');
    std::string_view word = words.substr(0, blank);
    words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    // The 1 is the joining blank: at width 39, a row of 34 takes "Make" (34 + 1 + 4).
    if (!row.empty() && row.size() + 1 + word.size() <= width) {
      row.append(" ").append(word);
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    // At width 4, "Needs" gives the row "Need", and "s" starts the next one.
    for (; word.size() > width; word.remove_prefix(width)) rows.emplace_back(word.substr(0, width));
    row = word;
  }
  rows.push_back(row);
  // Rows past the height are dropped from the end.
  if (rows.size() > height) rows.resize(height);
  return rows;
}

}  // namespace console
