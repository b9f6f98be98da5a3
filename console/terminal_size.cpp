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
  if (present(tmux) || type.starts_with("tmux")) return Multiplexer::Tmux;
  if (present(sty) || type.starts_with("screen")) return Multiplexer::Screen;
  return Multiplexer::None;
}

std::string WindowSizeRequest(TerminalSize size) {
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
  if (asked) reason += " (the terminal did not take the request to resize it)";
  return reason;
}

std::vector<std::string> TooSmallNotice(TerminalSize size, Multiplexer multiplexer) {
  std::string_view where = multiplexer == Multiplexer::Tmux     ? "tmux pane"
                           : multiplexer == Multiplexer::Screen ? "screen window"
                                                                : "window";
  std::string text = "Needs " + std::to_string(ScreenColumns) + "x" + std::to_string(ScreenRows) +
                     "; this " + std::string(where) + " is " + std::to_string(size.columns) +
                     "x" + std::to_string(size.rows) + ". Make it larger, or press Esc to end.";
  const auto width = static_cast<std::size_t>(std::clamp(size.columns, 1, ScreenColumns));
  const auto height = static_cast<std::size_t>(std::clamp(size.rows, 1, ScreenRows));
  std::vector<std::string> rows;
  std::string row;
  std::string_view words = text;
  while (!words.empty()) {
    std::size_t blank = words.find(' ');
    std::string_view word = words.substr(0, blank);
    words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    if (!row.empty() && row.size() + 1 + word.size() <= width) {
      row.append(" ").append(word);
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    for (; word.size() > width; word.remove_prefix(width)) rows.emplace_back(word.substr(0, width));
    row = word;
  }
  rows.push_back(row);
  if (rows.size() > height) rows.resize(height);
  return rows;
}

}  // namespace console
