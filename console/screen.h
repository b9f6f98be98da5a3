#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// A cell's attribute: the foreground colour 0 to 15 in the low four bits and
// Blinking in bit 7, as the programs' colour numbers give them (142 is
// blinking yellow, 14 + 128). The background is never changed.
inline constexpr std::uint8_t Blinking = 0x80;
inline constexpr std::uint8_t Bright = 0x08;
inline constexpr std::uint8_t LightGrey = 7;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = LightGrey;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 by 25 text screen: cells, the current window, the cursor and the
// current attribute. This model is the truth; a terminal only shows it.
//
// Positions given to and taken from the model are (column, row) from 1 and
// relative to the window's top left, as the programs use them; At() and
// Row() read the whole screen from (1, 1).
class Screen {
 public:
  Screen();

  // Later positions are relative to this window; output wraps and scrolls
  // inside it only. The cursor goes to the window's top left. A rectangle
  // that does not fit the screen is ignored.
  void SetWindow(int left, int top, int right, int bottom);
  // Blanks the window in the current attribute; cursor to its top left.
  void ClearWindow();
  // Moves the cursor within the window; a position outside it is ignored.
  void MoveCursor(int column, int row);

  // Writes bytes at the cursor in the current attribute. Past the window's
  // right edge the text goes on at its left edge one row down; going down
  // from its bottom row scrolls the window up one row. Carriage return,
  // line feed and backspace move the cursor; the bell is the caller's to
  // sound (see Console) and writes nothing.
  void Write(std::string_view bytes);
  // Carriage return and line feed.
  void WriteLineEnd();

  // 0 to 15: that colour, not blinking; 16 and above: n mod 16, blinking.
  // The whole attribute, its intensity with it (8 to 15 are the bright ones).
  void SetColour(int colour);
  void HighIntensity();
  void LowIntensity();

  int CursorColumn() const { return cursorColumn_ - left_ + 1; }
  int CursorRow() const { return cursorRow_ - top_ + 1; }
  // The cursor on the whole screen, from (1, 1).
  int ScreenColumn() const { return cursorColumn_; }
  int ScreenRow() const { return cursorRow_; }
  std::uint8_t Attribute() const { return attribute_; }
  int WindowWidth() const { return right_ - left_ + 1; }

  // The cell at a screen position (from (1, 1), whatever the window).
  const Cell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
  // The 80 characters of one screen row, as bytes.
  std::string Row(int row) const;

  // Cells, window, cursor and current attribute alike.
  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  void LineFeed();
  void ScrollWindowUp();

  std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells_{};
  int left_ = 1, top_ = 1, right_ = ScreenColumns, bottom_ = ScreenRows;
  int cursorColumn_ = 1, cursorRow_ = 1;
  std::uint8_t attribute_ = LightGrey;
};

}  // namespace console
