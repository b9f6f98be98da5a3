#include "console/console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/scripted_terminal.h"
#include "tests/support/stop_report.h"

namespace {

using namespace std::string_view_literals;
using console::Console;
using console::ProgramExit;
using console::ScriptedTerminal;
using console::TextMode;
using console::ToneKind;
using ::testing::ElementsAre;

class ConsoleTest : public ::testing::Test {
 protected:
  // Rows and columns count from 1, but offsets in the returned string from 0: column 79 is at
  // offset 78.
  std::string Row(int row) const { return console.screen().Row(row); }

  // Declared before `console`, which keeps a reference to it, so it is built first and destroyed
  // last.
  ScriptedTerminal terminal;
  Console console{terminal};
};

TEST_F(ConsoleTest, GetKeyGivesAKeyWithoutACharacterAsTwoCodes) {
  terminal.Type("a").Press(console::scan::Home).Type("\r");
  EXPECT_EQ(console.GetKey(), 'a');
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_EQ(console.GetKey(), 71);
  // Three keys make four codes, as Home takes two calls; the fifth call finds the script empty.
  EXPECT_EQ(console.GetKey(), 13);
  EXPECT_THROW(console.GetKey(), console::ScriptExhausted);
}

// A paste is no choice: each of its keys is refused, and the wait goes on.
// A line editor takes its characters as typed ones.
TEST_F(ConsoleTest, GetKeyRefusesPastedKeysAndGetEditorKeyTakesThem) {
  terminal.Paste("6\r").Type("a").Paste("7\r").Press(console::scan::Home);
  EXPECT_EQ(console.GetKey(), 'a');
  EXPECT_EQ(terminal.Tones(), (std::vector<console::ToneRecord>{{880, 15, ToneKind::Refusal, 1},
                                                                {880, 15, ToneKind::Refusal, 2}}));
  EXPECT_EQ(console.GetEditorKey(), '7');
  EXPECT_EQ(console.GetEditorKey(), console::key::Foreign) << "the paste's Enter";
  EXPECT_EQ(console.GetEditorKey(), 0);
  EXPECT_EQ(console.GetKey(), 71) << "the second code of a two-code key, whichever reads it";
  EXPECT_EQ(terminal.Tones().size(), 2u);
}

TEST_F(ConsoleTest, ReadLineEchoesAndEditsTheLine) {
  console.MoveCursor(1, 13);
  console.Write("Name>");
  // Backspace drops "x", Esc drops "abc", a key without a character is ignored.
  terminal.Type("abcx\b").Type("\x1b").Press(console::scan::Up).Type("my.file\r");
  EXPECT_EQ(console.ReadLine(255), "my.file");
  EXPECT_EQ(Row(13).substr(0, 13), "Name>my.file ");
  // The echoed Enter moved the cursor from behind the name on row 13 to the start of row 14.
  EXPECT_EQ(console.screen().CursorColumn(), 1);
  EXPECT_EQ(console.screen().CursorRow(), 14);
}

// Typed keys, with '\0' standing for a key::Foreign (a character the screen
// cannot hold), and what the line then holds.
struct TypedLineCase {
  const char* name;
  // Written as sv literals where a '\0' occurs, since a conversion from a plain literal would end
  // at the first one.
  std::string_view keys;
  std::size_t capacity;
  std::string_view line;
  std::size_t refusals;  // refused-key tones
  friend void PrintTo(const TypedLineCase& typed, std::ostream* out) { *out << typed.name; }
};

constexpr char ForeignMark = '\0';

// The cast to unsigned char keeps a byte above 127 positive: '\x82' must arrive as code 130, not
// as a negative number.
void Script(ScriptedTerminal& terminal, std::string_view keys) {
  for (char key : keys) {
    terminal.Key(key == ForeignMark ? console::key::Foreign : static_cast<unsigned char>(key));
  }
}

class TypedLineTest : public ConsoleTest, public ::testing::WithParamInterface<TypedLineCase> {
};

// Nothing typed is lost unheard: every key the line does not take sounds
// the refused-key tone, and the line holds just the keys it took.
TEST_P(TypedLineTest, KeepsWhatItTakesAndRefusesTheRestAloud) {
  const TypedLineCase& c = GetParam();
  Script(terminal, c.keys);
  EXPECT_EQ(console.ReadLine(c.capacity).view(), c.line);
  ASSERT_EQ(terminal.Tones().size(), c.refusals);
  for (const console::ToneRecord& tone : terminal.Tones()) {
    // keysReadBefore is copied from the tone itself, so only pitch, duration and kind are really
    // compared.
    EXPECT_EQ(tone, (console::ToneRecord{880, 15, ToneKind::Refusal, tone.keysReadBefore}));
  }
}

// These strings are at namespace scope because the cases below hold views into them, which must
// stay valid until the tests have run.
const std::string FullLine = std::string(130, 'n') + "\r";
const std::string FullName = std::string(40, 'm') + "\r";

// Refusals are the typed characters less those kept: 130 - 126 = 4 and 40 - 30 = 10. The literal
// "a\x01" "b\r" is split because an undivided \x01b would read b as a further hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypedLineTest,
    ::testing::Values(
        TypedLineCase{"characters outside code page 437 amid a name",
                      "caf\x82\0\0x\r"sv, 255, "caf\x82x", 2},
        TypedLineCase{"a name that begins with one", "\0.txt\r"sv, 255, ".txt", 1},
        TypedLineCase{"a name of only such characters", "\0\0\r"sv, 255, "", 2},
        TypedLineCase{"a control code", "a\x01" "b\r", 255, "ab", 1},
        TypedLineCase{"Tab is kept", "10\t5\r", 255, "10\t5", 0},
        TypedLineCase{"past 126 characters", FullLine, 255, std::string_view(FullLine).substr(0, 126),
                      4},
        TypedLineCase{"past a smaller capacity", FullName, 30,
                      std::string_view(FullName).substr(0, 30), 10}));

// A pasted line is typed text: its line ends, Tab, Esc and Backspace are
// refused aloud and edit nothing; the line ends at the Enter typed after it.
TEST_F(ConsoleTest, APastedLineIsTypedTextWhoseControlsAreRefused) {
  struct PasteCase {
    const char* name;
    std::string_view pasted;
    std::string_view line;
    std::size_t refusals;
  };
  const PasteCase cases[] = {
      {"line ends", "36\r6\n", "366", 2},
      {"a tab", "10\t5", "105", 1},
      {"Esc and Backspace", "ab\x1b\bc\x7f", "abc", 3},
      {"characters beyond ASCII", "caf\x82", "caf\x82", 0},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal keys;
    Console typed(keys);
    keys.Paste(c.pasted).Type("\r");
    EXPECT_EQ(typed.ReadLine(255).view(), c.line);
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_EQ(keys.Tones().size(), c.refusals);
  }
}

TEST_F(ConsoleTest, AFullLineIsEditedStill) {
  // Of the 127 characters the last is refused with the one tone. Backspace then takes the line
  // from 126 to 125, which makes room for the m.
  terminal.Type(std::string(127, 'n') + "\b" + "m\r");
  EXPECT_EQ(console.ReadLine(255), std::string(125, 'n') + "m");
  EXPECT_EQ(terminal.Tones().size(), 1u);
}

// A Tab is a blank between numbers, as a blank is: the second number is
// the rest of the line.
TEST_F(ConsoleTest, ATabSeparatesNumbers) {
  terminal.Type("10\t5\r7\r");
  EXPECT_EQ(console.ReadNumber(), 10);
  // Drops the Tab and the 5, so the next number has to come from the second typed line.
  console.DropRestOfLine();
  EXPECT_EQ(console.ReadNumber(), 7);
  // The echoed Tab fills one cell with its own byte; it does not move the cursor to a tab stop.
  EXPECT_EQ(Row(1).substr(0, 5), "10\t5 ");
}

TEST_F(ConsoleTest, ANumberLongerThanTheLineIsCutAudibly) {
  console.SetTextMode(TextMode::Latched);
  // 200 characters for a line that holds 126, so 74 are refused. The 0 read is the value of the
  // 126 zeros kept.
  terminal.Type(std::string(199, '0') + "7\r");
  EXPECT_EQ(console.ReadNumber(), 0);
  EXPECT_EQ(terminal.Tones().size(), 74u) << "73 zeros and the 7 are refused";
}

TEST_F(ConsoleTest, BackspaceGoesBackOverTheWrapToTheRowAbove) {
  console.MoveCursor(79, 3);
  // x and y fill columns 79 and 80 of row 3 and z wraps to row 4. The first Backspace clears z,
  // the second must return to row 3 to clear y.
  terminal.Type("xyz\b\b\r");
  EXPECT_EQ(console.ReadLine(255), "x");
  EXPECT_EQ(Row(3).substr(78), "x ");
  EXPECT_EQ(Row(4).substr(0, 1), " ");
}

// A line longer than its window scrolls its start away; Backspace then
// stops at the window's first cell, and what is typed next stands there.
TEST_F(ConsoleTest, BackspaceStopsAtTheWindowsFirstCellOnceTheLinesStartHasScrolledAway) {
  console.SetWindow(1, 1, 10, 2);
  terminal.Type("abcdefghijklmnopqrstuvwxy" + std::string(16, '\b') + "z\r");
  EXPECT_EQ(console.ReadLine(255), "abcdefghiz");
  EXPECT_EQ(Row(1).substr(0, 11), "z          ");
}

struct NumberCase {
  const char* typed;
  std::int32_t value;
  int errorCode;
  friend void PrintTo(const NumberCase& number, std::ostream* out) {
    *out << '"' << number.typed << '"';
  }
};

class ReadNumberTest : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

// Latched mode lets a malformed number come back as 0 with its code; in stop mode ReadNumber would
// throw ProgramExit here.
TEST_P(ReadNumberTest, ReadsOneNumberFromTheTypedLine) {
  console.SetTextMode(TextMode::Latched);
  terminal.Type(GetParam().typed);
  EXPECT_EQ(console.ReadNumber(), GetParam().value);
  EXPECT_EQ(console.TakeErrorCode(), GetParam().errorCode);
}

// 65572 needs more than 16 bits, so a narrower result would show. Eight hexadecimal digits fill
// all 32 bits, which makes $ffffffff -1, while a ninth overflows. The lowest value is written as a
// subtraction because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadNumberTest,
    ::testing::Values(NumberCase{"36\r", 36, 0}, NumberCase{"  -5 \r", -5, 0},
                      NumberCase{"+7\r", 7, 0}, NumberCase{"\r\r  \r12\r", 12, 0},
                      NumberCase{"$1F\r", 31, 0}, NumberCase{"$ffffffff\r", -1, 0},
                      NumberCase{"-$10\r", -16, 0}, NumberCase{"65572\r", 65572, 0},
                      NumberCase{"2147483647\r", 2147483647, 0},
                      NumberCase{"-2147483648\r", -2147483647 - 1, 0},
                      NumberCase{"2147483648\r", 0, 106}, NumberCase{"$100000000\r", 0, 106},
                      NumberCase{"abc\r", 0, 106}, NumberCase{"12abc\r", 0, 106},
                      NumberCase{"-\r", 0, 106}, NumberCase{"$\r", 0, 106},
                      NumberCase{"$1G\r", 0, 106},
                      NumberCase{"1.5\r", 0, 106}));

TEST_F(ConsoleTest, TheRestOfTheLineStaysForTheNextReadUntilDropped) {
  terminal.Type("36 6 9\r10\rrest\r7 abcdef\r");
  EXPECT_EQ(console.ReadNumber(), 36);
  EXPECT_EQ(console.ReadNumber(), 6);
  console.DropRestOfLine();
  EXPECT_EQ(console.ReadNumber(), 10);
  EXPECT_EQ(console.ReadLine(255), "");  // what is left of "10"'s line
  EXPECT_EQ(console.ReadLine(255), "rest");
  EXPECT_EQ(console.ReadNumber(), 7);
  EXPECT_EQ(console.ReadLine(3), " ab");  // the rest, cut to what the line takes
}

TEST_F(ConsoleTest, WhileACodeIsLatchedTextOperationsDoNothing) {
  console.SetTextMode(TextMode::Latched);
  terminal.Type("abc 7\r");
  // The malformed word is used up although it fails; only " 7" remains of the line.
  EXPECT_EQ(console.ReadNumber(), 0);
  console.DropRestOfLine();  // skipped: the latched code is not taken yet
  console.Write("message");
  console.WriteLineEnd();
  EXPECT_EQ(console.ReadLine(255), "");
  EXPECT_EQ(Row(1).substr(0, 8), "abc 7   ");
  // Only the typed Enter moved the cursor down; the skipped WriteLineEnd would have put it on row
  // 3.
  EXPECT_EQ(console.screen().CursorRow(), 2);
  EXPECT_EQ(console.TakeErrorCode(), 106);
  EXPECT_EQ(console.TakeErrorCode(), 0);
  // Works only because the code was taken first and the earlier DropRestOfLine had no effect.
  EXPECT_EQ(console.ReadNumber(), 7);  // the second word, without new typing
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST_F(ConsoleTest, AFailureInStopModeWritesTheReportAndExitsWithTheCode) {
  terminal.Type("x\r");
  console.MoveCursor(1, 5);
  // Caught by hand rather than with EXPECT_THROW, so that the exit status can be checked too.
  try {
    console.ReadNumber();
    FAIL() << "the program should have stopped";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 106);
  }
  // x is echoed on row 5 and Enter moves to row 6, where the report goes; the report's own line
  // end leads to row 7.
  EXPECT_TRUE(testing_support::IsStopReport(Row(6), 106)) << Row(6);
  EXPECT_EQ(console.screen().CursorRow(), 7);
}

TEST_F(ConsoleTest, StopReportsTheLineOfTheFailingCall) {
  // Stop's default argument records the line it is called on, so the call must stay directly below
  // this one.
  int line = __LINE__ + 1;
  EXPECT_THROW(console.Stop(5), ProgramExit);
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04X.", line);
  EXPECT_EQ(Row(1).substr(0, 14), "Runtime error ");
  // In "Runtime error NNN at UUUU:LLLL." the line number starts at offset 26: 14 for the opening
  // words, 3 digits, 4 for " at ", 4 digits and the colon.
  EXPECT_EQ(Row(1).substr(26, 5), expected);
}

// The report's file number is the file's name alone: a build in another
// folder, or one whose file names are relative to the source root, reports
// a stop at the same place.
TEST(LocationTest, TheFileNumberDoesNotDependOnTheFolder) {
  using console::Location;
  std::uint16_t unit = Location::Here("console/console.cpp", 7).unit;
  for (const char* path : {"./console/console.cpp", "/home/someone/velmora/console/console.cpp",
                           "/tmp/build-2/src/console/console.cpp", "console.cpp"}) {
    EXPECT_EQ(Location::Here(path, 7).unit, unit) << path;
  }
  // Guards against a hash that ignores its input; 16 bits cannot keep every pair of names apart.
  EXPECT_NE(Location::Here("console/screen.cpp", 7).unit, unit);
}

TEST_F(ConsoleTest, TonesAreRecordedInOrderWithTheKeysReadBeforeThem) {
  terminal.Type("1");
  console.Tone(880, 20, ToneKind::Wait);
  console.GetKey();
  console.Tone(880, 15, ToneKind::Refusal);
  EXPECT_THAT(terminal.Tones(),
              ElementsAre(console::ToneRecord{880, 20, ToneKind::Wait, 0},
                          console::ToneRecord{880, 15, ToneKind::Refusal, 1}));
}

// With the screen it was shown over, drawn or drawn anew.
TEST(ScriptedTerminalTest, RecordsTheScreenShownAtEachTone) {
  ScriptedTerminal terminal;
  console::Screen first, second;
  first.Write("first");
  second.Write("second");
  terminal.Show(first);
  terminal.Sound(440, 10, ToneKind::Wait);
  terminal.Redraw(second);
  terminal.Sound(440, 10, ToneKind::Wait);
  ASSERT_EQ(terminal.ScreensAtTones().size(), 2u);
  EXPECT_TRUE(terminal.ScreensAtTones()[0].Row(1).starts_with("first "));
  EXPECT_TRUE(terminal.ScreensAtTones()[1].Row(1).starts_with("second "));
}

TEST_F(ConsoleTest, WritingNumbersAndTheBell) {
  console.Write(-65500L);
  console.Write("\a!");
  // The bell byte takes no cell: the exclamation mark directly follows the six characters of the
  // number.
  EXPECT_EQ(Row(1).substr(0, 7), "-65500!");
  ASSERT_EQ(terminal.Tones().size(), 1u);
  EXPECT_EQ(terminal.Tones()[0].kind, ToneKind::Refusal);
}

}  // namespace
