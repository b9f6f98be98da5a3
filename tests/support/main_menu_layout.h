// velmora's main menu: its texts, where each stands, and a test that a screen shows it.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A text as velmora's main menu places it: (column, row) from 1.
struct PlacedText {
  int column;
  int row;
  const char* text;
};

// Every text of the main menu, as a user reads the screen.
inline constexpr PlacedText MainMenuTexts[] = {
    {15, 1, "velmora"},
    {28, 10, "1---Set VARIABLE Values."},
    {29, 11, "2---Set FORMULA Values."},
    {29, 12, "3---LOAD Saved Values."},
    {28, 13, "4---SAVE Current Values."},
    {22, 14, "5---EVALUATE Formulas & Expressions."},
    {36, 15, "6---STOP!"},
    {15, 25, "ENTER NUMBDR WHICH CORRESPONDS TO CHOICE YOU WANT>"},
};

// Whether the rows of a terminal's screen (row 1 first) show the main menu
// exactly, its texts moved up by `shift` rows (a menu that scrolled when
// the program ended), every other row from its first to its 25th blank.
inline bool ShowsMainMenu(const std::vector<std::string>& rows, int shift = 0) {
  for (int row = 1 + shift; row <= 25; ++row) {
    std::string expected;
    for (const PlacedText& placed : MainMenuTexts) {
      if (placed.row == row) expected = std::string(placed.column - 1, ' ') + placed.text;
    }
    if (rows.at(static_cast<std::size_t>(row - 1 - shift)) != expected) return false;
  }
  return true;
}

}  // namespace testing_support
