/*
 * Checks the text screen model alone, with no terminal: each test builds its own Screen, drives it
 * through the public calls and reads the result back. Cursor positions are read relative to the
 * window or on the whole screen, while Row() and At() ignore the window, so a test can also see
 * that cells outside it stayed untouched. The tests share no state and can run in any order.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::Screen;

TEST(Screen, StartsBlankInLightGreyWithTheCursorAtTheTopLeft) {
  Screen screen;
  EXPECT_EQ(screen.Row(1), std::string(80, ' '));
  EXPECT_EQ(screen.At(80, 25).attribute, 7);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(Screen, WrapsAtColumn80) {
  Screen screen;
  screen.MoveCursor(79, 3);
  screen.Write("abc");
  EXPECT_EQ(screen.At(79, 3).character, 'a');
  EXPECT_EQ(screen.At(80, 3).character, 'b');
  EXPECT_EQ(screen.At(1, 4).character, 'c');
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 4);
}

// The wrap is not put off until the next byte: a full row followed by a line end therefore leaves
// an empty row, here row 2.
TEST(Screen, WritingTheLastColumnMovesTheCursorToTheNextRowAtOnce) {
  Screen screen;
  screen.Write(std::string(80, 'x'));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 2);
  screen.WriteLineEnd();
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(Screen, ScrollsOnlyTheWindowAtItsLastRow) {
  Screen screen;
  screen.Write("title");
  screen.SetWindow(1, 7, 80, 25);
  EXPECT_EQ(screen.ScreenRow(), 7);
  for (int line = 1; line <= 19; ++line) {
    screen.Write("line " + std::to_string(line));
    screen.WriteLineEnd();
  }
  EXPECT_EQ(screen.Row(1).substr(0, 5), "title");
  EXPECT_EQ(screen.Row(7).substr(0, 6), "line 2");
  EXPECT_EQ(screen.Row(24).substr(0, 7), "line 19");
  EXPECT_EQ(screen.Row(25), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 19);
}

TEST(Screen, ClearWindowBlanksTheWindowOnlyInTheCurrentColour) {
  Screen screen;
  screen.Write("keep");
  screen.SetWindow(1, 7, 80, 25);
  screen.Write("gone");
  screen.SetColour(14);
  screen.ClearWindow();
  EXPECT_EQ(screen.Row(1).substr(0, 4), "keep");
  EXPECT_EQ(screen.Row(7), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 7).attribute, 14);
  EXPECT_EQ(screen.At(1, 1).attribute, 7);
  EXPECT_EQ(screen.ScreenRow(), 7);
}

TEST(Screen, MoveCursorIsRelativeToTheWindowAndIgnoresPositionsOutsideIt) {
  Screen screen;
  screen.SetWindow(1, 7, 80, 25);
  screen.MoveCursor(5, 2);
  EXPECT_EQ(screen.ScreenColumn(), 5);
  EXPECT_EQ(screen.ScreenRow(), 8);
  // Each position is one step outside the 80 by 19 window; its row 20 would be screen row 26.
  screen.MoveCursor(81, 1);
  screen.MoveCursor(1, 20);
  screen.MoveCursor(0, 1);
  EXPECT_EQ(screen.ScreenColumn(), 5);
  EXPECT_EQ(screen.ScreenRow(), 8);
}

// A rectangle that does not fit the screen leaves the window and the cursor
// as they were.
TEST(Screen, SetWindowIgnoresARectangleThatDoesNotFitTheScreen) {
  struct Rectangle {
    int left, top, right, bottom;
  };
  // Each rectangle breaks one rule: left or top below 1, right above 80, bottom above 25, left
  // past right, top past bottom.
  const Rectangle refused[] = {
      {0, 7, 80, 25}, {1, 0, 80, 25},  {1, 7, 81, 25},
      {1, 7, 80, 26}, {41, 7, 40, 25}, {1, 13, 80, 12},
  };
  for (const Rectangle& r : refused) {
    SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                 std::to_string(r.right) + "," + std::to_string(r.bottom));
    Screen screen;
    screen.SetWindow(1, 7, 80, 25);
    screen.MoveCursor(5, 2);
    screen.SetWindow(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(screen.ScreenColumn(), 5);
    EXPECT_EQ(screen.ScreenRow(), 8);
    // The window's top left shows where its top row now is, which the unmoved cursor alone would
    // not prove.
    screen.MoveCursor(1, 1);
    EXPECT_EQ(screen.ScreenRow(), 7) << "the window moved";
  }
}

TEST(Screen, ColourNumbersAndIntensity) {
  Screen screen;
  screen.SetColour(142);
  EXPECT_EQ(screen.Attribute(), 14 | console::Blinking);
  // 21 mod 16 is 5, and any number from 16 up blinks.
  screen.SetColour(21);
  EXPECT_EQ(screen.Attribute(), 5 | console::Blinking);
  screen.SetColour(7);
  screen.HighIntensity();
  EXPECT_EQ(screen.Attribute(), 15);
  screen.LowIntensity();
  EXPECT_EQ(screen.Attribute(), 7);
  screen.Write("x");
  EXPECT_EQ(screen.At(1, 1).attribute, 7);
}

TEST(Screen, ControlBytesMoveTheCursorAndOtherBytesAreGlyphs) {
  Screen screen;
  // Backspace lets c replace b, and carriage return lets d replace a, giving "dc"; the bell takes
  // no cell, so byte 1 replaces c and 0xFD follows in column 3.
  screen.Write("ab\bc\rd\a\x01\xFD");
  EXPECT_EQ(screen.Row(1).substr(0, 4), std::string("d\x01\xFD") + " ");
}

// Backspace at a window's left edge stays there: the next byte is written
// at the edge, not on the left of the window or on the row above.
TEST(Screen, BackspaceStopsAtTheWindowsLeftEdge) {
  Screen screen;
  screen.SetWindow(11, 2, 20, 3);
  screen.MoveCursor(1, 2);
  screen.Write("\bx");
  EXPECT_EQ(screen.CursorColumn(), 2);
  // Offset 9 is screen column 10, just left of the window, so the x must be in column 11.
  EXPECT_EQ(screen.Row(3).substr(9, 3), " x ");
  EXPECT_EQ(screen.Row(2), std::string(80, ' '));
}

}  // namespace
