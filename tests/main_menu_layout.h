#pragma once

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

}  // namespace testing_support
