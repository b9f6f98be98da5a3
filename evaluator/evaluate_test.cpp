// Dialogue tests of the evaluate command on the scripted console, and of the
// records it appends to the results log.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "evaluator/velmora.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

namespace {

using console::ScriptedTerminal;
using console::ToneKind;
using console::ToneRecord;
using testing_support::ReadBytes;

// The texts are spelled out here, so a change of wording in the program shows up as a failure. Row
// and column checks below rest on their lengths: the three questions take 44, 38 and 44
// characters.
constexpr const char* FormulaQuestion = "WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?";
constexpr const char* SaveQuestion = "Do you wish to save the results (y/n)?";
constexpr const char* MoreQuestion = "Do you want to Evaluate more Formulas (y/n)?";
constexpr const char* LogFailure = "RESULTS LOG velmora.out CANNOT BE WRITTEN!";

std::string Padded(std::string text, std::size_t width = 80) {
  // resize also cuts a text longer than `width`, so an expected text has to fit or its end goes
  // unchecked.
  text.resize(width, ' ');
  return text;
}

// How lines written one after another stand on the screen: each wraps at
// column 80 and ends with a line end (a line of exactly 80 characters is
// followed by an empty row).
std::string Layout(const std::vector<std::string>& lines) {
  std::string rows;
  // The quotient counts the full rows and the 1 adds the row for the rest: 79 characters take one
  // row, 80 take two and 217 take three.
  for (const std::string& line : lines) rows += Padded(line, (line.size() / 80 + 1) * 80);
  return rows;
}

// Joins the rows from `first` to `last`, both included and counted from 1, with nothing between
// them, so that a block of the screen compares directly with Layout's string.
std::string Rows(const console::Screen& screen, int first, int last) {
  std::string rows;
  for (int row = first; row <= last; ++row) rows += screen.Row(row);
  return rows;
}

// Builds the expected bytes independently of ResultsLogRecord. The value's own line end and the
// two empty lines make three CR LF pairs in a row at the end.
std::string Record(const std::string& head, const std::vector<std::string>& variables,
                   const std::string& value) {
  std::string record = head + "\r\n";
  for (const std::string& line : variables) record += line + "\r\n";
  return record + "Last BIGNUM EVALUATION=" + value + "\r\n\r\n\r\n";
}

// Gives each test a started program state on a scripted terminal, in a temporary directory where
// the start has left an empty velmora.out. The keys are queued beforehand, and the screens and
// tones recorded along the way are checked after the command has returned.
class EvaluateCommandTest : public ::testing::Test {
 protected:
  EvaluateCommandTest() {
    velmora::StartUp(console, state);
    const char* values[] = {"2", "3", "4"};
    for (int variable = 0; variable < 3; ++variable) state.Variables[variable] = values[variable];
  }

  // Runs the command on these keys; it returns at the first "n" to its last
  // question.
  void Evaluate(std::string_view keys = "") {
    terminal.Type(keys);
    velmora::EvaluateFormulas(console, state);
    // A key left over would mean that the dialogue asked fewer questions than the test counted on.
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    // Both marks of an empty stack have to agree: EvaluateFormula asserts a null StackTop on entry
    // but empties the stack by watching StackEmpty.
    EXPECT_TRUE(state.Stack.StackEmpty);
    EXPECT_EQ(state.Stack.StackTop, nullptr);
  }

  // The screen while the program waited for key number `key` (from 0).
  const console::Screen& ScreenAt(std::size_t key) const {
    // at() throws when fewer keys were read than the test expects, so a wrong index ends in a
    // failure and not in a stray read.
    return terminal.ScreensAtKeys().at(key);
  }

  // Expects one question tone before each key, so tone number n sounds when n keys have been read.
  // Tests with other tones or two-code keys adjust this list.
  std::vector<ToneRecord> QuestionTones(std::size_t count) const {
    std::vector<ToneRecord> tones;
    for (std::size_t key = 0; key < count; ++key) {
      tones.push_back({880, 50, ToneKind::Wait, key});
    }
    return tones;
  }

  // Declared first and so destroyed last: the state, with the lock it holds on the results log,
  // goes before the directory does.
  testing_support::TemporaryCurrentDirectory directory;
  ScriptedTerminal terminal;
  console::Console console{terminal};
  velmora::ProgramState state;
};

TEST_F(EvaluateCommandTest, RightAfterStartFormulaOneIsQuestionMarks) {
  // Menu choice 5, formula 1, yes to saving, no to more formulas, then 6 at the menu, which ends
  // the program through ProgramExit.
  terminal.Type("51yn6");
  // A run of its own: the fixture's start lets its results log go.
  state.ResultsLogLock = velmora::HeldDescriptor();
  try {
    velmora::RunVelmora(console);
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  // Screens are counted by key: 0 is the menu, 1 the formula question, 2 the save question, 3 the
  // question for more and 4 the menu again.
  const console::Screen& screen = ScreenAt(2);  // at the save question
  // The 22 rows are 7 blank ones, the question with its echoed answer, 5 stage lines on rows 9 to
  // 13, and 9 blank ones.
  EXPECT_EQ(Rows(screen, 1, 22),
            Rows(console::Screen(), 1, 7) + Padded(std::string(FormulaQuestion) + "1") +
                Layout({"INFIX=???", "RPN=???", "BIGNUM FORMAT=?", "RPN EVALUATION=?",
                        "length of bignum expression=1"}) +
                Rows(console::Screen(), 14, 22));
  EXPECT_EQ(screen.Row(23), Padded(SaveQuestion));
  EXPECT_EQ(ScreenAt(3).Row(24), Padded(MoreQuestion));
  for (int row : {8, 9, 13, 23}) EXPECT_EQ(screen.At(1, row).attribute, 14) << "row " << row;
  // The save question fills columns 1 to 38, and the cursor waits just behind it.
  EXPECT_EQ(screen.ScreenColumn(), 39);

  // The menu's tones last 20 and the dialogue's 50, so the list also shows where the command
  // begins and ends.
  const std::vector<ToneRecord> tones = {{880, 20, ToneKind::Wait, 0},
                                         {880, 50, ToneKind::Wait, 1},
                                         {880, 50, ToneKind::Wait, 2},
                                         {880, 50, ToneKind::Wait, 3},
                                         {880, 20, ToneKind::Wait, 4}};
  EXPECT_EQ(terminal.Tones(), tones);
  EXPECT_EQ(ReadBytes("velmora.out"), Record("Formula #1, Formula :=???", {}, "?"));
}

// The output operator lets a failing case be reported by its formula.
struct ScreenCase {
  std::string formula;
  std::vector<std::string> lines;  // below the question, from row 9
  friend std::ostream& operator<<(std::ostream& out, const ScreenCase& c) {
    return out << '"' << c.formula << '"';
  }
};

class EvaluateScreenTest : public EvaluateCommandTest,
                           public ::testing::WithParamInterface<ScreenCase> {};

// With A=2, B=3, C=4 and the other variables "?".
TEST_P(EvaluateScreenTest, ShowsEveryStage) {
  // Formula 5 stands at index 4. The keys "5nn" choose it, decline the save and end the command,
  // so screen 1 is the one at the save question.
  state.Formulas[4] = ShortText(GetParam().formula);
  Evaluate("5nn");
  const console::Screen& screen = ScreenAt(1);
  std::string expected = Layout(GetParam().lines);
  // Rows 9 to 22 give 14 rows of 80 characters. A longer result would run into row 23, where the
  // save question is written over it and the comparison below would no longer hold.
  ASSERT_LE(expected.size(), 14u * 80) << "the lines reach the questions' rows";
  EXPECT_EQ(screen.Row(8), Padded(std::string(FormulaQuestion) + "5"));
  EXPECT_EQ(Rows(screen, 9, 22), Padded(expected, 14 * 80));
  EXPECT_EQ(screen.Row(23), Padded(SaveQuestion));
}

// These two formulas stand on either side of the 255-character limit. Each division adds 22
// characters to the call text, so 12 operands give 1 + 11 * 22 = 243, which fits, while 13 give
// 265, which is cut and loses its closing parenthesis.
const std::string Divisions12 = "A/B/C/D/E/F/G/H/A/B/C/D";
const std::string Divisions13 = Divisions12 + "/E";

std::string Repeated(std::string_view text, int count) {
  std::string repeated;
  for (int time = 0; time < count; ++time) repeated += text;
  return repeated;
}

// The whole call text of A/B/C/..., with the operands A to H in turn.
std::string DivisionsCallText(int operands) {
  // Each turn wraps the text so far as the first argument, since division groups from the left:
  // two operands give DIVIDE(A,B,FALSE,FALSE). The remainder by 8 brings the ninth operand back to
  // A.
  std::string callText = "A";
  for (int operand = 1; operand < operands; ++operand) {
    callText = "DIVIDE(" + callText + "," + static_cast<char>('A' + operand % 8) + ",FALSE,FALSE)";
  }
  return callText;
}

// The last line of each case counts the characters of the value, so "bad" gives 3 and an empty
// value 0. In "C/A - B" the blanks stay in the RPN and are taken as operands, which is why MINUS
// gets a blank and B. In "AB" the operand on top of the stack, B, becomes the result and A is
// surplus.
INSTANTIATE_TEST_SUITE_P(
    Formulas, EvaluateScreenTest,
    ::testing::Values(
        ScreenCase{"A+B*C",
                   {"INFIX=A+B*C", "RPN=ABC*+", "BIGNUM FORMAT=PLUS(A,TIMES(B,C,FALSE),FALSE)",
                    "RPN EVALUATION=14", "length of bignum expression=2"}},
        ScreenCase{"a+2",
                   {"INFIX=a+2", "RPN=a2+", "BIGNUM FORMAT=PLUS(a,2,FALSE)",
                    "RPN EVALUATION=4", "length of bignum expression=1"}},
        ScreenCase{"C/A - B",
                   {"INFIX=C/A - B", "RPN=CA / B-", "BIGNUM FORMAT=MINUS( ,B,FALSE)",
                    "RPN EVALUATION=bad", "length of bignum expression=3"}},
        ScreenCase{"(A+B",
                   {"(A+B", "Woops!  Parantheses aren't balanced---I can't evaluate this.",
                    "BIGNUM FORMAT=", "RPN EVALUATION=", "length of bignum expression=0"}},
        ScreenCase{"-A",
                   {"INFIX=-A", "RPN=A-", "Invalid RPN expression---Translation in error.",
                    "BIGNUM FORMAT=bad", "RPN EVALUATION=bad", "length of bignum expression=3"}},
        ScreenCase{"",
                   {"INFIX=", "RPN=", "BIGNUM FORMAT=", "RPN EVALUATION=",
                    "length of bignum expression=0"}},
        ScreenCase{"()",
                   {"INFIX=()", "RPN=", "BIGNUM FORMAT=", "RPN EVALUATION=",
                    "length of bignum expression=0"}},
        ScreenCase{"AB",
                   {"INFIX=AB", "RPN=AB", "BIGNUM FORMAT=B", "RPN EVALUATION=3",
                    "length of bignum expression=1"}},
        ScreenCase{"bad",
                   {"INFIX=bad", "RPN=bad", "BIGNUM FORMAT=d", "RPN EVALUATION=?",
                    "length of bignum expression=1"}},
        ScreenCase{"A!!",
                   {"INFIX=A!!", "RPN=A!!", "BIGNUM FORMAT=FAC(FAC(A))", "RPN EVALUATION=2",
                    "length of bignum expression=1"}},
        ScreenCase{Divisions12,
                   {"INFIX=" + Divisions12, "RPN=AB/C/D/E/F/G/H/A/B/C/D/",
                    "BIGNUM FORMAT=" + DivisionsCallText(12), "RPN EVALUATION=bad",
                    "length of bignum expression=3"}},
        ScreenCase{Divisions13,
                   {"INFIX=" + Divisions13, "RPN=AB/C/D/E/F/G/H/A/B/C/D/E/",
                    "BIGNUM FORMAT=" + DivisionsCallText(13).substr(0, 255),
                    "STRING EXPRESSION TOO LONG---BIGNUM FORMAT IN ERROR.",
                    "RPN EVALUATION=bad", "length of bignum expression=3"}}));

// The screen the command was chosen from is cleared before the first
// question's tone sounds, not seen meanwhile.
TEST_F(EvaluateCommandTest, TheFirstQuestionsToneSoundsOverAClearedScreen) {
  console.MoveCursor(1, 10);
  console.Write("the main menu");
  Evaluate("1nn");
  ASSERT_FALSE(terminal.ScreensAtTones().empty());
  EXPECT_EQ(terminal.ScreensAtTones()[0].Row(10), Padded(""));
}

TEST_F(EvaluateCommandTest, TheQuestionsAreWrittenOverALongFormulasOutput) {
  // 128 operands: every line but the value wraps, and the output scrolls the
  // screen up one row before the questions are asked.
  state.Variables[0] = ShortText(std::string(200, '1'));
  // 127 times "A+" and a last "A" make exactly 255 characters. INFIX=, RPN= and BIGNUM FORMAT=
  // then take 4 rows each (9 to 20), the message row 21, the value rows 22 to 24 and the length
  // row 25, whose line end scrolls everything up by one.
  state.Formulas[0] = ShortText(Repeated("A+", 127) + "A");
  Evaluate("1nn");
  const console::Screen& screen = ScreenAt(1);
  // 128 times a number of 200 ones is 14, then 198 twos, then 08, as 128 * 1111 = 142208 shows on
  // a small scale. That makes 202 digits, or 217 characters with the label.
  std::string value = "RPN EVALUATION=14" + std::string(198, '2') + "08";
  EXPECT_EQ(screen.Row(7), Padded(std::string(FormulaQuestion) + "1"));
  EXPECT_EQ(screen.Row(20), Padded("STRING EXPRESSION TOO LONG---BIGNUM FORMAT IN ERROR."));
  EXPECT_EQ(Rows(screen, 21, 22), value.substr(0, 160));
  // The value's third row holds 57 characters. The question covers the first 38 of them and the
  // last 19 stay visible behind it.
  EXPECT_EQ(screen.Row(23), Padded(SaveQuestion + value.substr(160 + 38)));
  EXPECT_EQ(screen.Row(24), Padded("length of bignum expression=202"));
  // The question's 44 characters cover the whole length line, which has 31.
  EXPECT_EQ(ScreenAt(2).Row(24), Padded(MoreQuestion));
}

TEST_F(EvaluateCommandTest, RefusedKeysRepeatTheirQuestionWithItsTone) {
  state.Formulas[0] = "A+B*C";
  // Home is one key press but gives two codes, and neither is a digit from 1 to 8, so the question
  // is asked once more than there are refused presses.
  terminal.Type("90x").Press(console::scan::Home);  // two codes: 0, then 71
  Evaluate("1zyqn");
  std::vector<ToneRecord> tones = QuestionTones(10);
  tones[4].keysReadBefore = 4;  // the scan code waits in the console
  // The second code of Home is taken without a new key press, so from here on each count is one
  // lower: tones 4 and 5 both sound after 4 presses, and the last one after 8.
  for (std::size_t tone = 5; tone < tones.size(); ++tone) --tones[tone].keysReadBefore;
  EXPECT_EQ(terminal.Tones(), tones);

  for (std::size_t key = 0; key <= 4; ++key) {
    EXPECT_EQ(Rows(ScreenAt(key), 1, 25), Rows(console::Screen(), 1, 7) +
                                              Padded(FormulaQuestion) +
                                              Rows(console::Screen(), 9, 25))
        << "the screen is cleared for each new question, key " << key;
  }
  for (std::size_t key : {5, 6}) EXPECT_EQ(ScreenAt(key).Row(23), Padded(SaveQuestion));
  for (std::size_t key : {7, 8}) EXPECT_EQ(ScreenAt(key).Row(24), Padded(MoreQuestion));
  // Row 12 holds the value. Unlike the formula question, a refused answer to a y/n question must
  // leave the result on the screen.
  EXPECT_EQ(ScreenAt(5).Row(12), ScreenAt(6).Row(12));
  EXPECT_EQ(ReadBytes("velmora.out"),
            Record("Formula #1, Formula :=A+B*C", {"A=2", "B=3", "C=4"}, "14"));
}

// A pasted key answers no question: each is refused with its tone, and the
// question waits for a typed answer.
TEST_F(EvaluateCommandTest, APasteAnswersNoQuestion) {
  terminal.Paste("2").Type("1").Paste("y").Type("n").Paste("y").Type("n");
  Evaluate();
  EXPECT_EQ(ReadBytes("velmora.out"), "") << "nothing saved";
  std::vector<ToneRecord> tones = {{880, 50, ToneKind::Wait, 0},
                                   {880, 15, ToneKind::Refusal, 1},
                                   {880, 50, ToneKind::Wait, 2},
                                   {880, 15, ToneKind::Refusal, 3},
                                   {880, 50, ToneKind::Wait, 4},
                                   {880, 15, ToneKind::Refusal, 5}};
  EXPECT_EQ(terminal.Tones(), tones);
  EXPECT_EQ(ScreenAt(1).Row(8), Padded(FormulaQuestion)) << "no formula chosen by the paste";
}

TEST_F(EvaluateCommandTest, AppendsTheSavedRecordsInTheirOrder) {
  state.Formulas[0] = "A+B";
  state.Formulas[1] = "A*B";
  state.Formulas[6] = "C-A";
  // Formula 1 is saved, formula 2 is evaluated but declined, and formula 7 is saved, so the log
  // must hold the first and the last without a trace of the second.
  Evaluate("1yy2ny7yn");
  EXPECT_EQ(ReadBytes("velmora.out"),
            Record("Formula #1, Formula :=A+B", {"A=2", "B=3"}, "5") +
                Record("Formula #7, Formula :=C-A", {"C=4", "A=2"}, "2"));
  // "y" to the last question clears the screen and asks for the next formula.
  EXPECT_EQ(Rows(ScreenAt(3), 1, 25),
            Rows(console::Screen(), 1, 7) + Padded(FormulaQuestion) + Rows(console::Screen(), 9, 25));
  EXPECT_EQ(terminal.Tones(), QuestionTones(9));
}

TEST_F(EvaluateCommandTest, ADeclinedSaveLeavesTheLogAsItWas) {
  state.Formulas[0] = "A+B";
  Evaluate("1nn");
  // The start has already created the log, so declining leaves an empty file and not a missing
  // one.
  EXPECT_EQ(ReadBytes("velmora.out"), "");
}

TEST_F(EvaluateCommandTest, LeavesTheStackEmptyAfterSurplusOperands) {
  // "ABC+D" adds B and C and leaves A and D without an operator. The second formula then starts
  // with EvaluateFormula's check for an empty stack, and Evaluate checks the stack again at the
  // end.
  state.Formulas[0] = "ABC+D";
  state.Formulas[1] = "A-";
  Evaluate("1ny2nn");
}

// The two bytes above ASCII are printed as escapes, for on their own they are not valid UTF-8 and
// would garble the test report.
struct RecordCase {
  std::string formula;  // formula 3
  std::string record;
  friend std::ostream& operator<<(std::ostream& out, const RecordCase& c) {
    out << '"';
    for (char character : c.formula) {
      if (character == '\xAB') {
        out << "\\xAB";
      } else if (character == '\xFD') {
        out << "\\xFD";
      } else {
        out << character;
      }
    }
    return out << '"';
  }
};

class ResultsLogRecordTest : public EvaluateCommandTest,
                             public ::testing::WithParamInterface<RecordCase> {};

// With A=2, B=3, C=4 and the other variables "?".
TEST_P(ResultsLogRecordTest, IsWrittenByteForByte) {
  state.Formulas[2] = ShortText(GetParam().formula);
  Evaluate("3yn");
  EXPECT_EQ(ReadBytes("velmora.out"), GetParam().record);
}

// The cases pin down the variable list: A and a count as one variable, the order is that of first
// mention (C, H, B, A for "c*h+Ba"), and letters beyond H are left out. "bad" lists nothing while
// "Bad" lists B, A and D, and a formula that fails still lists its variables.
INSTANTIATE_TEST_SUITE_P(
    Formulas, ResultsLogRecordTest,
    ::testing::Values(
        RecordCase{"A+B*a", Record("Formula #3, Formula :=A+B*a", {"A=2", "B=3"}, "8")},
        RecordCase{"A+a*A", Record("Formula #3, Formula :=A+a*A", {"A=2"}, "6")},
        RecordCase{"c*h+Ba", Record("Formula #3, Formula :=c*h+Ba", {"C=4", "H=?", "B=3", "A=2"},
                                    "5")},
        RecordCase{"x+I", Record("Formula #3, Formula :=x+I", {}, "bad")},
        RecordCase{"bad", Record("Formula #3, Formula :=bad", {}, "?")},
        RecordCase{"Bad", Record("Formula #3, Formula :=Bad", {"B=3", "A=2", "D=?"}, "?")},
        RecordCase{"\xAB(C\xFD)",
                   Record("Formula #3, Formula :=\xAB(C\xFD)", {"C=4"}, "4.")},
        RecordCase{"(A+B", Record("Formula #3, Formula :=(A+B", {"A=2", "B=3"}, "")},
        RecordCase{"-A", Record("Formula #3, Formula :=-A", {"A=2"}, "bad")}));

// --- the results log cannot always be written ------------------------------

TEST_F(EvaluateCommandTest, ALogRemovedAfterStartIsCreatedAgain) {
  std::filesystem::remove("velmora.out");
  state.Formulas[0] = "A";
  Evaluate("1yn");
  EXPECT_EQ(ReadBytes("velmora.out"), Record("Formula #1, Formula :=A", {"A=2"}, "2"));
}

// Another velmora, started in this folder once the log was removed, made a
// log of its own and holds it locked (as a test, by a lock of its own on
// the file): this run's records stay out of it, with the usual message and
// tone. Once the other has ended, the log is this run's.
TEST_F(EvaluateCommandTest, ALogAnotherVelmoraMadeSinceIsLeftAloneWhileItHoldsIt) {
  std::filesystem::remove("velmora.out");
  const std::string theirs = Record("Formula #1, Formula :=B", {"B=7"}, "7");
  testing_support::WriteBytes("velmora.out", theirs);
  int other = open("velmora.out", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  state.Formulas[0] = "A";
  Evaluate("1yn");
  EXPECT_EQ(ScreenAt(2).Row(25), Padded(LogFailure));
  std::vector<ToneRecord> tones = QuestionTones(3);
  tones.insert(tones.begin() + 2, ToneRecord{370, 2000, ToneKind::Refusal, 2});
  EXPECT_EQ(terminal.Tones(), tones);
  EXPECT_EQ(ReadBytes("velmora.out"), theirs);

  close(other);
  Evaluate("1yn");
  EXPECT_EQ(ReadBytes("velmora.out"), theirs + Record("Formula #1, Formula :=A", {"A=2"}, "2"));
  other = open("velmora.out", O_RDONLY | O_CLOEXEC);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "this run holds it now";
  close(other);
}

// A log this run makes again after it was removed is its own from then on:
// held locked, so that no other velmora starts on it.
TEST_F(EvaluateCommandTest, ALogMadeAgainIsHeldLockedForTheRestOfTheRun) {
  std::filesystem::remove("velmora.out");
  state.Formulas[0] = "A";
  Evaluate("1yy1yn");
  EXPECT_EQ(ReadBytes("velmora.out"), Record("Formula #1, Formula :=A", {"A=2"}, "2") +
                                          Record("Formula #1, Formula :=A", {"A=2"}, "2"));
  int other = open("velmora.out", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// A log linked to /dev/null, as the start allows, takes the records away:
// nothing is said and no refusal tone sounds.
TEST_F(EvaluateCommandTest, ALogLinkedToTheNullDeviceTakesTheRecordsQuietly) {
  std::filesystem::remove("velmora.out");
  std::filesystem::create_symlink("/dev/null", "velmora.out");
  state.Formulas[0] = "A+B";
  Evaluate("1yy1yn");
  // Row 25 is where a failure to save would be reported, and screen 2 is the first one after the
  // save.
  EXPECT_EQ(ScreenAt(2).Row(25), Padded(""));
  EXPECT_EQ(terminal.Tones(), QuestionTones(6));
  // The append has to write through the link and must not put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("velmora.out")));
}

// A log made read-only, linked to a full device, or replaced by a FIFO
// (which would keep the append waiting for a reader) since start.
enum class BrokenLog { ReadOnly, DiskFull, Fifo };

class UnwritableLogTest : public EvaluateCommandTest,
                          public ::testing::WithParamInterface<BrokenLog> {};

// The program says so, sounds the refusal tone and goes on with the next
// question; the variables and formulas are still there to be saved.
TEST_P(UnwritableLogTest, IsReportedAndTheDialogueGoesOn) {
  if (GetParam() == BrokenLog::ReadOnly) {
    ASSERT_EQ(chmod("velmora.out", 0444), 0);
  } else if (GetParam() == BrokenLog::DiskFull) {
    std::filesystem::remove("velmora.out");
    // Every write to /dev/full fails as if the disk had no space left.
    std::filesystem::create_symlink("/dev/full", "velmora.out");
  } else {
    std::filesystem::remove("velmora.out");
    ASSERT_EQ(mkfifo("velmora.out", 0666), 0);
  }
  state.Formulas[0] = "A+B";
  // The first save fails, then the same formula is evaluated again and its save declined, which
  // shows that the dialogue still works.
  Evaluate("1yy1nn");

  const console::Screen& screen = ScreenAt(2);  // at the question after the failure
  EXPECT_EQ(screen.Row(23), Padded(SaveQuestion));
  EXPECT_EQ(screen.Row(24), Padded(MoreQuestion));
  EXPECT_EQ(screen.Row(25), Padded(LogFailure));
  EXPECT_EQ(screen.At(1, 25).attribute, 14);
  std::vector<ToneRecord> tones = QuestionTones(6);
  // The refusal tone sounds after the formula number and the "y" have been read, and before the
  // tone of the next question, hence position 2 with 2 keys read.
  tones.insert(tones.begin() + 2, ToneRecord{370, 2000, ToneKind::Refusal, 2});
  EXPECT_EQ(terminal.Tones(), tones);
  EXPECT_EQ(ScreenAt(4).Row(25), Padded("")) << "the next formula starts on a cleared screen";
  EXPECT_EQ(state.Variables[0], "2");
  EXPECT_EQ(state.Formulas[0], "A+B");
  // Of the three logs this is the one that can be read back: /dev/full yields zero bytes without
  // end, and opening a FIFO would wait for a writer.
  if (GetParam() == BrokenLog::ReadOnly) {
    EXPECT_EQ(ReadBytes("velmora.out"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, UnwritableLogTest,
                         ::testing::Values(BrokenLog::ReadOnly, BrokenLog::DiskFull,
                                           BrokenLog::Fifo),
                         [](const auto& log) {
                           // The names replace the plain index in the test's name, and Google Test
                           // needs them to be unique and free of blanks and punctuation.
                           return log.param == BrokenLog::ReadOnly   ? "ReadOnly"
                                  : log.param == BrokenLog::DiskFull ? "DiskFull"
                                                                     : "Fifo";
                         });

// A file size limit lets the second record's write stop part-way.
TEST_F(EvaluateCommandTest, ARecordCutShortIsTakenBack) {
  const std::string record = Record("Formula #1, Formula :=A+B", {"A=2", "B=3"}, "5");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  // The record has 67 bytes, so the limit is 77: the first record fits, and the second stops after
  // 10 bytes, which the append must cut off again.
  limited.rlim_cur = record.size() + 10;
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit come back as an
  // error that the program can handle.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

  state.Formulas[0] = "A+B";
  Evaluate("1yy1yn");
  // The limit holds for the whole process, so it is lifted before the checks. Lowering the soft
  // limit alone is what allows it to be raised again.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadBytes("velmora.out"), record);
  EXPECT_EQ(ScreenAt(2).Row(25), Padded(""));
  // Screen 2 follows the first save, which succeeded, and screen 5 the second, which was cut
  // short.
  EXPECT_EQ(ScreenAt(5).Row(25), Padded(LogFailure));
}

// The stages of a formula of 255 characters fill rows 9 to 23, its value
// on row 22: the message of a log that cannot be written leaves all of
// what the questions leave.
TEST_F(EvaluateCommandTest, TheLogsFailureCoversNoLineOfTheResult) {
  ASSERT_EQ(chmod("velmora.out", 0444), 0);
  state.Variables[0] = "1";
  std::string formula = "A";
  // One "A" and 127 times "+A" make 255 characters. With A=1 the value is just 128, so the output
  // ends on row 23 and does not scroll.
  for (int operand = 1; operand < 128; ++operand) formula += "+A";
  state.Formulas[0] = std::string_view(formula);
  Evaluate("1yn");
  const console::Screen& asked = ScreenAt(1);  // at the save question
  const console::Screen& after = ScreenAt(2);  // at the next question, after the failure
  ASSERT_EQ(asked.Row(22), Padded("RPN EVALUATION=128"));
  // Row 23 already carries the save question on both screens. Row 24 is left out because the next
  // question is written there in the meantime.
  EXPECT_EQ(Rows(after, 1, 23), Rows(asked, 1, 23));
  EXPECT_EQ(after.Row(25), Padded(LogFailure));
}

}  // namespace
