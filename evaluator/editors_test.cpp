#include "evaluator/editors.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/scripted_terminal.h"

namespace {

using console::ScriptedTerminal;
using console::ToneKind;

enum class Editor { Value, Formula };

std::string EditorName(const ::testing::TestParamInfo<Editor>& editor) {
  return editor.param == Editor::Value ? "Value" : "Formula";
}

// Runs the editor as the edit screens do: text from column 1 of row 14,
// label at column 34 of row 13, up to 255 characters.
void EditAt14(console::Console& console, Editor editor, ShortText& slot, unsigned char name) {
  if (editor == Editor::Value) {
    velmora::EditValue(console, 1, 14, 255, slot, 34, 13, name);
  } else {
    velmora::EditFormula(console, 1, 14, 255, slot, 34, 13, name);
  }
}

class EditorTest : public ::testing::Test {
 protected:
  void Edit(Editor editor, unsigned char name = 'A') { EditAt14(console, editor, slot, name); }

  std::string Row(int row) const { return console.screen().Row(row); }
  char At(int column, int row) const {
    return static_cast<char>(console.screen().At(column, row).character);
  }
  // The label row as it stood when the editor waited for its n-th key.
  std::string LabelAtKey(std::size_t key) const {
    return terminal.ScreensAtKeys().at(key).Row(13).substr(33, 16);
  }

  ScriptedTerminal terminal;
  console::Console console{terminal};
  ShortText slot = "old";
};

// What each editor stores for a typed code, or nothing for a refused one.
std::string Stored(Editor editor, int code) {
  std::string_view accepted = editor == Editor::Value ? "+-.0123456789"
                                                      : "!()*+-/ABCDEFGHabcdefghRSrs\xFD\xAB";
  if (accepted.find(static_cast<char>(code)) == std::string_view::npos) return "";
  if (editor == Editor::Formula && (code == 's' || code == 'S')) return "\xFD";
  if (editor == Editor::Formula && (code == 'r' || code == 'R')) return "\xAB";
  if (code > 255) return "";
  return std::string(1, static_cast<char>(code));
}

class EveryCodeTest : public ::testing::TestWithParam<Editor> {};

TEST_P(EveryCodeTest, LetsThroughOnlyItsCharactersAndSoundsTheToneForTheRest) {
  int acceptedCount = 0;
  for (int code = 1; code <= console::key::Foreign; ++code) {
    if (code == console::key::Enter || code == console::key::Escape ||
        code == console::key::Backspace) {
      continue;
    }
    SCOPED_TRACE("code " + std::to_string(code));
    ScriptedTerminal keys;
    console::Console fresh{keys};
    ShortText edited = "old";
    keys.Key(code).Type("\r");
    EditAt14(fresh, GetParam(), edited, 'A');
    std::string expected = Stored(GetParam(), code);
    acceptedCount += !expected.empty();
    EXPECT_EQ(edited.view(), expected);
    EXPECT_EQ(std::string(1, static_cast<char>(fresh.screen().At(1, 14).character)),
              expected.empty() ? " " : expected);
    EXPECT_EQ(fresh.screen().Row(13).substr(33, 16),
              expected.empty() ? "length of A=0   " : "length of A=1   ");
    if (expected.empty()) {
      ASSERT_EQ(keys.Tones().size(), 1u);
      EXPECT_EQ(keys.Tones()[0], (console::ToneRecord{880, 15, ToneKind::Refusal, 1}));
    } else {
      EXPECT_TRUE(keys.Tones().empty());
    }
  }
  EXPECT_EQ(acceptedCount, GetParam() == Editor::Value ? 13 : 29);
}

velmora::TypedText AsTyped(Editor editor, std::string_view given) {
  return editor == Editor::Value ? velmora::ValueAsTyped(given) : velmora::FormulaAsTyped(given);
}

// A text given whole takes each character as the editor takes that key; a
// key it refuses refuses the text, and so do the editing keys Enter, Esc and
// Backspace, which are no characters of a text.
TEST_P(EveryCodeTest, AGivenTextIsTakenAsTheEditorTakesItsKeys) {
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    // Given texts are UTF-8: a code beyond ASCII comes as its glyph.
    std::string character(1, static_cast<char>(code));
    if (code >= 0x80) {
      character.clear();
      console::AppendGlyphsInUtf8(character, std::string(1, static_cast<char>(code)));
    }
    const std::string given = "+" + character + "+";
    if (code == console::key::Enter || code == console::key::Escape ||
        code == console::key::Backspace) {
      EXPECT_EQ(AsTyped(GetParam(), given).refused, character);
      continue;
    }
    ScriptedTerminal keys;
    console::Console fresh{keys};
    ShortText edited = "old";
    keys.Type("+").Key(code).Type("+\r");
    EditAt14(fresh, GetParam(), edited, 'A');
    velmora::TypedText typed = AsTyped(GetParam(), given);
    if (keys.Tones().empty() && keys.KeysLeft() == 0) {
      EXPECT_TRUE(typed.Accepted());
      EXPECT_EQ(typed.text, edited);
    } else {
      EXPECT_FALSE(typed.Accepted());
      EXPECT_EQ(typed.refused, character);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryCodeTest,
                         ::testing::Values(Editor::Value, Editor::Formula),
                         EditorName);

class BothEditorsTest : public EditorTest, public ::testing::WithParamInterface<Editor> {};

INSTANTIATE_TEST_SUITE_P(Editors, BothEditorsTest,
                         ::testing::Values(Editor::Value, Editor::Formula),
                         EditorName);

TEST_P(BothEditorsTest, EnterAsTheFirstKeyEmptiesTheSlotWithoutALabel) {
  terminal.Type("\r");
  Edit(GetParam());
  EXPECT_EQ(slot, "");
  EXPECT_EQ(Row(13), std::string(80, ' '));
}

TEST_P(BothEditorsTest, EscLeavesTheSlotAsItWasAndTheTypedTextOnTheScreen) {
  terminal.Type("--\x1b");
  Edit(GetParam());
  EXPECT_EQ(slot, "old");
  EXPECT_EQ(Row(14).substr(0, 3), "-- ");
}

// The keys typed while the terminal is too small reach no editor, Enter
// and Backspace included; grown again, the editor goes on as it was.
TEST_P(BothEditorsTest, ATerminalShrunkMidEditLosesNothing) {
  terminal.Type("+-").Resize(80, 24).Type("+\r\b").Resize(80, 25).Type("-\r");
  Edit(GetParam());
  EXPECT_EQ(slot, "+--");
  const std::vector<console::Screen>& atKeys = terminal.ScreensAtKeys();
  ASSERT_EQ(atKeys.size(), 7u);
  EXPECT_EQ(atKeys[2].Row(1).substr(0, 12), "Needs 80x25;");
  EXPECT_EQ(atKeys[5].Row(14).substr(0, 3), "+- ");
  EXPECT_EQ(LabelAtKey(5), "length of A=2   ");
  EXPECT_EQ(terminal.Tones(), (std::vector{console::ToneRecord{880, 15, ToneKind::Refusal, 3},
                                           console::ToneRecord{880, 15, ToneKind::Refusal, 4},
                                           console::ToneRecord{880, 15, ToneKind::Refusal, 5}}));
}

TEST_P(BothEditorsTest, TheLabelIsBlankUntilTheFirstKeyAndThenFollowsEveryKey) {
  // Backspace on the empty text is refused but still shows the length.
  terminal.Type("\b++x\b\r");
  Edit(GetParam(), '7');
  EXPECT_EQ(LabelAtKey(0), std::string(16, ' '));
  EXPECT_EQ(LabelAtKey(1), "length of 7=0   ");
  EXPECT_EQ(LabelAtKey(3), "length of 7=2   ");
  EXPECT_EQ(LabelAtKey(4), "length of 7=2   ") << "a refused key";
  EXPECT_EQ(LabelAtKey(5), "length of 7=1   ");
  EXPECT_EQ(slot, "+");
  EXPECT_EQ(terminal.Tones().size(), 2u);
  // The cursor waits behind the number.
  EXPECT_EQ(terminal.ScreensAtKeys().at(5).ScreenColumn(), 47);
  EXPECT_EQ(terminal.ScreensAtKeys().at(5).ScreenRow(), 13);
}

TEST_P(BothEditorsTest, WrapsToTheNextRowAfterColumn80AndBackspacesBackAcrossIt) {
  terminal.Type(std::string(80, '-') + "+");  // the 81st character goes to row 15
  terminal.Type("\b");
  terminal.Type("\b");
  terminal.Type("\r");
  Edit(GetParam());
  const console::Screen& afterWrap = terminal.ScreensAtKeys().at(81);
  EXPECT_EQ(afterWrap.Row(14), std::string(80, '-'));
  EXPECT_EQ(afterWrap.Row(15).substr(0, 2), "+ ");
  EXPECT_EQ(afterWrap.Row(13).substr(33, 16), "length of A=81  ");

  const console::Screen& afterOneBackspace = terminal.ScreensAtKeys().at(82);
  EXPECT_EQ(afterOneBackspace.Row(15).substr(0, 1), " ");
  EXPECT_EQ(afterOneBackspace.Row(14), std::string(80, '-'));

  EXPECT_EQ(Row(14), std::string(79, '-') + " ");
  EXPECT_EQ(slot, std::string(79, '-'));
  EXPECT_TRUE(terminal.Tones().empty());
}

TEST_P(BothEditorsTest, TheLabelWipesTheThirdDigitWhenTheLengthFallsTo99) {
  terminal.Type(std::string(100, '+')).Type("\b\r");
  Edit(GetParam());
  EXPECT_EQ(LabelAtKey(100), "length of A=100 ");
  EXPECT_EQ(Row(13).substr(33, 16), "length of A=99  ");
  EXPECT_EQ(slot.size(), 99u);
}

TEST_P(BothEditorsTest, The255thCharacterEndsTheEditorAndStoresAllOfThem) {
  terminal.Type(std::string(255, '-')).Type("\x1b");
  Edit(GetParam());
  EXPECT_EQ(slot, std::string(255, '-'));
  EXPECT_EQ(terminal.KeysLeft(), 1u) << "the Esc after the 255th character is not read";
  EXPECT_EQ(Row(13).substr(33, 16), "length of A=255 ");
  EXPECT_EQ(Row(17), std::string(15, '-') + std::string(65, ' '));
}

// A paste never leaves the editor: the 255th character, pasted, waits for
// Enter, and the paste's characters past it are refused aloud; after a
// Backspace the 255th typed one stores the text at once again.
TEST_P(BothEditorsTest, The255thCharacterOfAPasteWaitsForEnter) {
  terminal.Paste(std::string(256, '-')).Type("\r");
  Edit(GetParam());
  EXPECT_EQ(slot, std::string(255, '-'));
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_EQ(terminal.Tones(), (std::vector<console::ToneRecord>{{880, 15, ToneKind::Refusal, 256}}));
  EXPECT_EQ(Row(13).substr(33, 16), "length of A=255 ");

  ScriptedTerminal retyped;
  console::Console again(retyped);
  retyped.Paste(std::string(255, '-')).Type("\b+").Type("\r");
  EditAt14(again, GetParam(), slot, 'A');
  EXPECT_EQ(slot, std::string(254, '-') + "+");
  EXPECT_EQ(retyped.KeysLeft(), 1u) << "the Enter after the typed 255th character is not read";
}

TEST_P(BothEditorsTest, AGivenTextOfMoreThan255CharactersIsRefusedNotCut) {
  EXPECT_EQ(AsTyped(GetParam(), std::string(255, '-')).text, std::string(255, '-'));
  velmora::TypedText longer = AsTyped(GetParam(), std::string(256, '-'));
  EXPECT_FALSE(longer.Accepted());
  EXPECT_TRUE(longer.tooLong);
  EXPECT_EQ(longer.refused, "");
}

// In a given formula "²" and "½" themselves, in UTF-8, are the keys that
// store them; any other character beyond ASCII is refused whole.
TEST_F(EditorTest, AGivenFormulaTakesSquareAndRootInUtf8) {
  EXPECT_EQ(velmora::FormulaAsTyped("\u00bd(A+B)/C\u00b2").text, "\xAB(A+B)/C\xFD");
  EXPECT_EQ(velmora::FormulaAsTyped(std::string(127, 's') + "\u00b2").text.size(), 128u);
  EXPECT_EQ(velmora::FormulaAsTyped("A+\u00e9").refused, "\u00e9");
  EXPECT_EQ(velmora::FormulaAsTyped("A\xFD").refused, "\xFD") << "its code page 437 byte";
  EXPECT_EQ(velmora::FormulaAsTyped("A\xC2").refused, "\xC2");
  EXPECT_EQ(velmora::ValueAsTyped("\u00b2").refused, "\u00b2");
}

// A refused character is named whole, from the highest lead byte of each
// length, and a lead byte without its continuation alone.
TEST_F(EditorTest, AGivenCharacterIsRefusedWholeOrALeadByteAlone) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"A+\xDF\xBF" "B", "\xDF\xBF"},
      {"A+\xEF\xBF\xBD" "B", "\xEF\xBF\xBD"},
      {"A+\xF4\x8F\xBF\xBF" "B", "\xF4\x8F\xBF\xBF"},
      {"A+\xC3" "B", "\xC3"},
      {"A+\xE2\x82" "B", "\xE2"},
  };
  for (const auto& [given, refused] : cases) {
    EXPECT_EQ(velmora::FormulaAsTyped(given).refused, refused) << given;
  }
}

TEST_F(EditorTest, TheFormulaEditorStoresSAsSquareAndRAsSquareRoot) {
  terminal.Type("sSrRaA(h)\r");
  Edit(Editor::Formula);
  EXPECT_EQ(slot, "\xFD\xFD\xAB\xAB" "aA(h)");
  EXPECT_EQ(Row(14).substr(0, 10), "\xFD\xFD\xAB\xAB" "aA(h) ");
}

// A formula copied from the evaluate screen's INFIX= line is pasted back
// as it shows: ½ and ² are the keys r and s.
TEST_F(EditorTest, TheFormulaEditorTakesSquareAndRootAsTheScreenShowsThem) {
  terminal.Key(171).Type("(A+B)").Key(253).Type("/C").Key(253).Type("\r");
  Edit(Editor::Formula);
  EXPECT_EQ(slot, "\xAB(A+B)\xFD/C\xFD");
  EXPECT_EQ(Row(14).substr(0, 10), "\xAB(A+B)\xFD/C\xFD");
  EXPECT_TRUE(terminal.Tones().empty());
}

TEST_F(EditorTest, AKeyWithoutACharacterIsRefusedThenTakenAsItsScanCode) {
  // Insert is "R", Delete "S", Home "G", Up "H"; Page Up ("I") is refused.
  terminal.Press(console::scan::Insert)
      .Press(console::scan::Delete)
      .Press(console::scan::Home)
      .Press(console::scan::Up)
      .Press(console::scan::PageUp)
      .Type("\r");
  Edit(Editor::Formula);
  EXPECT_EQ(slot, "\xAB\xFD" "GH");
  ASSERT_EQ(terminal.Tones().size(), 6u);
  for (const console::ToneRecord& tone : terminal.Tones()) {
    EXPECT_EQ(tone.hertz, 880);
    EXPECT_EQ(tone.milliseconds, 15);
    EXPECT_EQ(tone.kind, ToneKind::Refusal);
  }
}

TEST_F(EditorTest, TheValueEditorRefusesBothCodesOfALetterScanCode) {
  terminal.Press(console::scan::Home).Type("5\r");
  Edit(Editor::Value);
  EXPECT_EQ(slot, "5");
  EXPECT_EQ(terminal.Tones().size(), 2u);
}

}  // namespace
