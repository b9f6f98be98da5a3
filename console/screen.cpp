/*
 * Turns output into changes of the cell array, keeping the cursor and every changed cell inside
 * the current window. Window edges and cursor are screen positions from 1, so array accesses
 * subtract one. Write() places text and leaves going down to LineFeed(), which scrolls only from
 * the window's bottom row. The attribute is stored with each cell written or blanked, so a later
 * colour change leaves earlier cells alone.
 */
#include "console/screen.h"

#include <algorithm>

namespace console {

Screen::Screen() = default;

void Screen::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void Screen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) {
      cells_[row - 1][column - 1] = Cell{' ', attribute_};
    }
  }
  cursorColumn_ = left_;
  cursorRow_ = top_;
}

void Screen::MoveCursor(int column, int row) {
  // With the window's top left at (1, 7), position (5, 2) becomes column 1 + 5 - 1 = 5 and row 7 +
  // 2 - 1 = 8.
  int screenColumn = left_ + column - 1;
  int screenRow = top_ + row - 1;
  if (column < 1 || row < 1 || screenColumn > right_ || screenRow > bottom_) return;
  cursorColumn_ = screenColumn;
  cursorRow_ = screenRow;
}

void Screen::ScrollWindowUp() {
  for (int row = top_; row < bottom_; ++row) {
    // Indexes start at 0, so cells_[row] is the row below. Going downwards, each row is copied
    // before it is overwritten.
    std::copy(cells_[row].begin() + left_ - 1, cells_[row].begin() + right_,
              cells_[row - 1].begin() + left_ - 1);
  }
  std::fill(cells_[bottom_ - 1].begin() + left_ - 1, cells_[bottom_ - 1].begin() + right_,
            Cell{' ', attribute_});
}

void Screen::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
  } else {
    ScrollWindowUp();
  }
}

void Screen::Write(std::string_view bytes) {
  for (char byte : bytes) {
    auto character = static_cast<std::uint8_t>(byte);
    switch (character) {
      case '\r': cursorColumn_ = left_; break;
      case '\n': LineFeed(); break;
      case '\b':
        if (cursorColumn_ > left_) --cursorColumn_;
        break;
      case '\a': break;
      default:
        cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{character, attribute_};
        // The wrap comes with the byte in the last column, so filling the bottom row scrolls at
        // once.
        if (++cursorColumn_ > right_) {
          cursorColumn_ = left_;
          LineFeed();
        }
    }
  }
}

void Screen::WriteLineEnd() { Write("\r\n"); }

void Screen::SetColour(int colour) {
  std::uint8_t foreground = static_cast<std::uint8_t>(colour % 16);
  attribute_ = colour >= 16 ? static_cast<std::uint8_t>(foreground | Blinking) : foreground;
}

void Screen::HighIntensity() { attribute_ |= Bright; }

void Screen::LowIntensity() { attribute_ = static_cast<std::uint8_t>(attribute_ & ~Bright); }

std::string Screen::Row(int row) const {
  std::string text;
  text.reserve(ScreenColumns);
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.character));
  return text;
}

}  // namespace console
