/*
 * Drives the variable and formula menus with scripted keys and compares what they draw, store and
 * sound. A test queues its keys first, runs a menu until an exit key ends its loop, and then looks
 * back at the screens the terminal kept, one per key read. Screen n of that record is what the
 * user saw while key n, counted from 0, was awaited, so adding or removing a key in a script
 * shifts the later indexes. The fourth number of a tone record works alike: it is the count of
 * keys read before the tone.
 */
#include "evaluator/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "evaluator/velmora.h"
#include "tests/support/temp_dir.h"

namespace {

using console::Screen;
using console::ScriptedTerminal;
using console::ToneKind;

// A text expected on a screen, with the colour of its cells.
struct Placed {
  // Column and row count from 1, as in the calls that draw the menus.
  int column;
  int row;
  std::string text;
  int colour;
};

// Checks every text in place and in its colour, and that nothing else is
// on the screen.
void ExpectScreen(const Screen& screen, const std::vector<Placed>& texts) {
  // Starting from 25 blank rows of 80 makes a leftover character fail the row comparison at the
  // end, for instance one from the main menu the fixture draws first.
  std::vector<std::string> expected(25, std::string(80, ' '));
  for (const Placed& placed : texts) {
    expected[placed.row - 1].replace(placed.column - 1, placed.text.size(), placed.text);
    for (std::size_t offset = 0; offset < placed.text.size(); ++offset) {
      // The colour of a space within a text is not compared; the space itself still is, through
      // its row.
      if (placed.text[offset] == ' ') continue;
      EXPECT_EQ(screen.At(placed.column + static_cast<int>(offset), placed.row).attribute,
                placed.colour)
          << '"' << placed.text << "\" at column " << placed.column + static_cast<int>(offset);
    }
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row), expected[row - 1]) << "row " << row;
}

// Gives each test a started program with the main menu on its screen, a terminal to script, and
// the eight variables and formulas to compare as whole lists, so that a write into a wrong slot
// fails too.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    velmora::StartUp(console, state);
    velmora::ShowMainMenu(console);
  }

  // Runs a menu on the script; the script must leave it.
  void RunVariableMenu() {
    velmora::VariableMenu(console, state);
    // A key left over means that the menu returned too early, for instance because an editor did
    // not take the keys meant for it.
    EXPECT_EQ(terminal.KeysLeft(), 0u);
  }
  void RunFormulaMenu() {
    velmora::FormulaMenu(console, state);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
  }

  // A list waits for its key behind its prompt, in white, after one tone.
  void ExpectWaitBehindThePrompt(const Screen& list) const {
    // The variable prompt has 55 characters from column 13 and the formula prompt 54 from column
    // 14; both end at column 67, which leaves the cursor at 68.
    EXPECT_EQ(list.ScreenColumn(), 68);
    EXPECT_EQ(list.ScreenRow(), 25);
    EXPECT_EQ(list.Attribute(), 15);
    // Holds only for a script of one key, since the menu sounds another tone whenever its list
    // comes back.
    ASSERT_EQ(terminal.Tones().size(), 1u);
    EXPECT_EQ(terminal.Tones()[0], (console::ToneRecord{110, 20, ToneKind::Wait, 0}));
  }

  static std::vector<ShortText> Unchanged(const char* text) { return std::vector<ShortText>(8, text); }
  std::vector<ShortText> Variables() const { return {state.Variables.begin(), state.Variables.end()}; }
  std::vector<ShortText> Formulas() const { return {state.Formulas.begin(), state.Formulas.end()}; }

  // Members are built in this order and before the constructor's body: the temporary directory
  // must be current when StartUp runs, and console needs terminal to exist.
  testing_support::TemporaryCurrentDirectory directory;  // for the results log of the start-up
  ScriptedTerminal terminal;
  console::Console console{terminal};
  velmora::ProgramState state;
};

TEST_F(MenuTest, TheVariableListShowsEveryTextInPlaceAndWaitsBehindThePrompt) {
  terminal.Type("I");
  RunVariableMenu();
  const Screen& list = terminal.ScreensAtKeys().at(0);
  ExpectScreen(list, {{30, 1, "Set VARIABLE Values.", 15},
                      {28, 8, "YOU HAVE EIGHT VARIABLES:", 15},
                      {29, 9, "A-STRING FOR BIGNUM.", 7},
                      {29, 10, "B--STRING FOR BIGNUM.", 7},
                      {29, 11, "C--STRING FOR... ...", 7},
                      {29, 12, "D-... ...", 7},
                      {29, 13, "E--... ...", 7},
                      {29, 14, "F--", 7},
                      {29, 15, "G--", 7},
                      {29, 16, "H--STRING FOR BIGNUM.", 7},
                      {36, 17, "I--EXIT", 7},
                      {13, 25, "ENTER LETTER FOR CHOICE OF VARIABLE YOU WANT TO CHANGE>", 142}});
  ExpectWaitBehindThePrompt(list);
}

TEST_F(MenuTest, TheFormulaListShowsEveryTextInPlaceAndWaitsBehindThePrompt) {
  terminal.Type("9");
  RunFormulaMenu();
  const Screen& list = terminal.ScreensAtKeys().at(0);
  ExpectScreen(list, {{31, 1, "Set FORMULA Values.", 15},
                      {29, 8, "YOU HAVE EIGHT FORMULAS:", 15},
                      {30, 9, "1-FORMULA FOR BIGNUM.", 7},
                      {30, 10, "2-FORMULA FOR BIGNUM.", 7},
                      {30, 11, "3--FORMULA FOR... ...", 7},
                      {30, 12, "4-... ...", 7},
                      {30, 13, "5--... ...", 7},
                      {30, 14, "6--", 7},
                      {30, 15, "7--", 7},
                      {30, 16, "8--FORMULA FOR BIGNUM.", 7},
                      {36, 17, "9--EXIT", 7},
                      {14, 25, "ENTER NUMBER FOR CHOICE OF FORMULA YOU WANT TO CHANGE>", 142}});
  ExpectWaitBehindThePrompt(list);
}

TEST_F(MenuTest, TheVariableEditScreenShowsTheStartValueAndEditsInWhite) {
  terminal.Type("a").Type("\x1b").Type("i");
  RunVariableMenu();
  // Key 0 chose the variable, so screen 1 is the editor's first wait. The length label is not
  // there yet: the exact match on row 13 would fail on it.
  const Screen& edit = terminal.ScreensAtKeys().at(1);
  ExpectScreen(edit, {{34, 1, "Set Variables", 15},
                      {1, 5, "A=?", 14},
                      {1, 13, "ENTER NEW VALUE FOR A BELOW>", 142},
                      {27, 25, "PRESS <ESC> TO ABORT VARIABLE ENTRY.", 142}});
  EXPECT_EQ(edit.Attribute(), 15);
  EXPECT_EQ(Variables(), Unchanged("?"));
}

TEST_F(MenuTest, TheFormulaEditScreenShowsTheStartValueAndEditsInWhite) {
  terminal.Type("1").Type("\x1b").Type("9");
  RunFormulaMenu();
  const Screen& edit = terminal.ScreensAtKeys().at(1);
  ExpectScreen(edit, {{34, 1, "Set Formulas", 15},
                      {1, 5, "1=???", 14},
                      {1, 13, "ENTER NEW VALUE FOR 1 BELOW>", 142},
                      {23, 25, "PRESS <ESC> TO ABORT FORMULA ENTRY.", 142}});
  EXPECT_EQ(edit.Attribute(), 15);
  EXPECT_EQ(Formulas(), Unchanged("???"));
}

TEST_F(MenuTest, ALongCurrentTextWrapsOntoTheRowsBelow) {
  // With "H=" in front, 78 of the 255 digits fit on row 5; the other 177 fill rows 6 and 7 and
  // leave 17 for row 8.
  state.Variables[7] = ShortText(std::string(255, '7'));
  terminal.Type("h\x1bi");
  RunVariableMenu();
  const Screen& edit = terminal.ScreensAtKeys().at(1);
  EXPECT_EQ(edit.Row(5), "H=" + std::string(78, '7'));
  EXPECT_EQ(edit.Row(8), std::string(17, '7') + std::string(63, ' '));
}

TEST_F(MenuTest, ALetterInEitherCaseEditsItsVariableAndTheListComesBack) {
  // Typed in white at column 1 of row 14, named in the label.
  terminal.Type("a").Type("12.5\r").Type("C").Type("\r").Type("b").Type("-3\x1b").Type("i");
  RunVariableMenu();
  std::vector<ShortText> expected = Unchanged("?");
  expected[0] = "12.5";
  // Enter pressed at once stores an empty text instead of keeping the old one, while Esc after
  // "-3" leaves B as it was.
  expected[2] = "";
  EXPECT_EQ(Variables(), expected);
  EXPECT_EQ(Formulas(), Unchanged("???"));

  // Key 0 is the "a" and keys 1 to 4 type "12.5", which makes Enter key 5 and the list's next key
  // number 6.
  const Screen& typing = terminal.ScreensAtKeys().at(5);  // waiting for Enter after "12.5"
  EXPECT_EQ(typing.Row(14).substr(0, 5), "12.5 ");
  EXPECT_EQ(typing.At(1, 14).attribute, 15);
  EXPECT_EQ(typing.Row(13).substr(33, 16), "length of A=4   ");
  EXPECT_EQ(terminal.ScreensAtKeys().at(6).Row(1).substr(29, 20), "Set VARIABLE Values.");
  // The menu keys are a, C, b and i; keys typed in an editor add no wait tone.
  EXPECT_EQ(terminal.Tones().size(), 4u) << "one wait tone per menu key";
}

// Pasted into A's editor, "12<CR>b34<CR>" types 1234: its line ends and
// the letter are refused aloud and neither store the value nor leave the
// editor; a pasted letter at the list opens no editor and a pasted Esc
// leaves none.
TEST_F(MenuTest, APasteTypesCharactersAndNeitherStoresNorLeavesNorChooses) {
  terminal.Paste("a").Type("a").Paste("12\rb34\r").Type("\r");
  terminal.Type("b").Paste("\x1b").Type("5\x1b").Paste("i").Type("i");
  RunVariableMenu();
  std::vector<ShortText> expected = Unchanged("?");
  expected[0] = "1234";
  EXPECT_EQ(Variables(), expected);
  std::vector<console::ToneRecord> refusals;
  for (const console::ToneRecord& tone : terminal.Tones()) {
    if (tone.kind == ToneKind::Refusal) refusals.push_back(tone);
  }
  // The refused keys are, in order, the "a" at the list, the first line end, the "b", the second
  // line end, the Esc in B's editor and the "i" at the list. Each tone counts its own key as read,
  // so the "a", key 0, gives 1.
  EXPECT_EQ(refusals, (std::vector<console::ToneRecord>{{880, 15, ToneKind::Refusal, 1},
                                                        {880, 15, ToneKind::Refusal, 5},
                                                        {880, 15, ToneKind::Refusal, 6},
                                                        {880, 15, ToneKind::Refusal, 9},
                                                        {880, 15, ToneKind::Refusal, 12},
                                                        {880, 15, ToneKind::Refusal, 15}}));
}

TEST_F(MenuTest, ADigitEditsItsFormulaWithTheFormulaEditor) {
  terminal.Type("3").Type("(a+s)r\r").Type("8").Type("\r").Type("9");
  RunFormulaMenu();
  std::vector<ShortText> expected = Unchanged("???");
  // The formula editor stores s as the character FD and r as AB, both hexadecimal, and keeps the a
  // in lower case. Key 3 lands in slot 2, as the slots count from 0.
  expected[2] = "(a+\xFD)\xAB";
  expected[7] = "";
  EXPECT_EQ(Formulas(), expected);
  EXPECT_EQ(Variables(), Unchanged("?"));
}

// Keys that must neither open an editor nor leave the menu, followed by the one that leaves it.
// They include neighbours of the valid ranges, such as J and 0, and the other menu's exit key.
struct RefusedKeys {
  const char* menu;
  std::string keys;
  std::string exitKey;
};

class MenuKeyTest : public MenuTest, public ::testing::WithParamInterface<RefusedKeys> {};

TEST_P(MenuKeyTest, OtherKeysOnlyRedrawTheListWithItsTone) {
  bool variables = std::string(GetParam().menu) == "variable";
  terminal.Type(GetParam().keys).Type(GetParam().exitKey);
  variables ? RunVariableMenu() : RunFormulaMenu();
  EXPECT_EQ(Variables(), Unchanged("?"));
  EXPECT_EQ(Formulas(), Unchanged("???"));
  // The exit key is awaited with a tone as well, hence one more than the refused keys.
  std::size_t keys = GetParam().keys.size() + 1;
  ASSERT_EQ(terminal.Tones().size(), keys);
  for (std::size_t key = 0; key < keys; ++key) {
    EXPECT_EQ(terminal.Tones()[key], (console::ToneRecord{110, 20, ToneKind::Wait, key}));
    // An edit screen has its abort line on row 25, so an unchanged prompt there shows that the
    // list was still up.
    EXPECT_EQ(terminal.ScreensAtKeys().at(key).Row(25), terminal.ScreensAtKeys().at(0).Row(25));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuKeyTest,
    ::testing::Values(RefusedKeys{"variable", "0J9z\r\x1b *", "i"},
                      RefusedKeys{"variable", "jq", "I"},
                      RefusedKeys{"formula", "0aIi\r\x1b \xFD", "9"}),
    [](const ::testing::TestParamInfo<RefusedKeys>& keys) {
      // The index keeps the names apart, as two of the cases share the variable menu:
      // variableMenu0, variableMenu1, formulaMenu2.
      return std::string(keys.param.menu) + "Menu" + std::to_string(keys.index);
    });

// The menu compares plain numbers, so a scan code equal to a capital's character code picks that
// letter: 65 is 'A' and edits variable 0.
struct ScanCodeCase {
  int scanCode;
  int variable;  // edited, from 0 for A
};

class VariableScanCodeTest : public MenuTest, public ::testing::WithParamInterface<ScanCodeCase> {};

TEST_P(VariableScanCodeTest, AKeyWithoutACharacterEditsTheVariableOfItsScanCode) {
  // Its 0 is one menu key, which only redraws the list; its scan code is
  // the next.
  terminal.Press(GetParam().scanCode).Type("5\r").Type("i");
  RunVariableMenu();
  std::vector<ShortText> expected = Unchanged("?");
  expected[GetParam().variable] = "5";
  EXPECT_EQ(Variables(), expected);
  EXPECT_EQ(terminal.Tones().size(), 3u);
  // Keys 0 and 1 are the 0 and the scan code, so screen 2 is the editor's first wait, with the
  // variable's letter at the start of row 5.
  EXPECT_EQ(terminal.ScreensAtKeys().at(2).Row(5)[0], 'A' + GetParam().variable);
}

INSTANTIATE_TEST_SUITE_P(Keys, VariableScanCodeTest,
                         ::testing::Values(ScanCodeCase{console::scan::Home, 6},
                                           ScanCodeCase{console::scan::Up, 7},
                                           ScanCodeCase{65, 0},  // F7
                                           ScanCodeCase{66, 1},  // F8
                                           ScanCodeCase{67, 2},  // F9
                                           ScanCodeCase{68, 3}));  // F10

TEST_F(MenuTest, PageUpLeavesTheVariableMenu) {
  // Its scan code equals 'I', the exit letter. The two tones belong to the 0, which redraws the
  // list, and to the scan code.
  terminal.Press(console::scan::PageUp);
  RunVariableMenu();
  EXPECT_EQ(terminal.Tones().size(), 2u);
}

TEST_F(MenuTest, LeavingAMenuGoesBackToTheMainMenuAndItsTone) {
  // 1 opens the variable menu from the main menu, a7 and Enter set A, i goes back and 6 ends the
  // program, which reaches the test as a ProgramExit.
  terminal.Type("1").Type("a7\r").Type("i").Type("6");
  // A run of its own: the fixture's start lets its results log go.
  state.ResultsLogLock = velmora::HeldDescriptor();
  try {
    velmora::RunVelmora(console);
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  // One tone for the main menu, two for the list, before a and before i, and the main menu's again
  // once five keys are read.
  ASSERT_EQ(terminal.Tones().size(), 4u);
  EXPECT_EQ(terminal.Tones()[3], (console::ToneRecord{880, 20, ToneKind::Wait, 5}));
  EXPECT_EQ(console.screen().Row(10).substr(27, 24), "1---Set VARIABLE Values.");
}

}  // namespace
