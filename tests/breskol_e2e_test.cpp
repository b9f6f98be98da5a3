// breskol-exact and breskol-float in a real terminal of 80 by 25: a refused
// number, one cycle for 36 picking 6 as a person reads it, and the end at
// the answer "n" with the terminal given back.

#include <algorithm>
#include <string>

#include "tests/support/generated_locale.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::Describe;
using testing_support::ProgramPath;
using testing_support::ShellRun;
using testing_support::TmuxSession;

// The tests compare these three texts with the screen character by character; the first prompt
// must fill its row exactly, while the repeat question need only start one.
constexpr const char* ObjectPrompt = "# OF OBJECTS YOU MUST PICK FROM ?";
constexpr const char* ItemPrompt = "# OF ITEMS PICKING FROM OBJECTS ?";
constexpr const char* RepeatQuestion = "CALCULATE MORE ODDS (Y/N)?";

// What differs between the two programs when both are asked for 36 picking 6. The expected
// percentage line is given by its start, end and length, so the 312 characters of breskol-exact
// need not be written out; for breskol-float the start is already the whole line.
struct OddsProgram {
  const char* name;
  const char* largestObjects;
  const char* oddsLineStart;
  const char* oddsLineEnd;
  // Counted before wrapping, with the percent sign. On 80 columns 79 characters take 79 / 80 + 1 =
  // 1 row and 312 take 312 / 80 + 1 = 4, the last one partly filled.
  std::size_t oddsLineLength;
  // GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
  friend void PrintTo(const OddsProgram& program, std::ostream* out) { *out << program.name; }
};

class OddsProgramEndToEnd : public ::testing::TestWithParam<OddsProgram> {};

// The row that starts with `text`, from 1, or 0.
int RowStartingWith(const TmuxSession::Rows& rows, std::string_view text) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].starts_with(text)) return static_cast<int>(row) + 1;
  }
  // Rows are counted from 1, so 0 cannot be mistaken for a match on the top row.
  return 0;
}

// Waits for the first prompt, on row 8 below the explanation.
::testing::AssertionResult WaitForFirstPrompt(TmuxSession& session) {
  // rows counts from 0, so row 8 is rows[7]. Equality also means that no answer stands behind the
  // prompt yet.
  return session.WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[7] == ObjectPrompt; }, "the first prompt");
}

// At the first prompt: asks for 36 picking 6 and waits for the results and
// the repeat question below them.
::testing::AssertionResult AskForThirtySixPickingSix(TmuxSession& session) {
  session.TypeLine("36");
  // Returning the failed wait keeps the 6 from being typed at a prompt that has not come.
  if (::testing::AssertionResult asked = session.WaitForText(ItemPrompt); !asked) return asked;
  session.TypeLine("6");
  // The question stands below the results, so the callers read the screen after it has appeared,
  // not while the results are still being drawn.
  return session.WaitUntil(
      [](const TmuxSession::Rows& rows) { return RowStartingWith(rows, RepeatQuestion) != 0; },
      "the repeat question");
}

TEST_P(OddsProgramEndToEnd, RefusesZeroThenShowsThirtySixPickingSixAndEndsAtN) {
  const OddsProgram program = GetParam();
  ShellRun run;
  run.Start(ProgramPath(program.name));
  TmuxSession& session = run.session();
  ASSERT_TRUE(WaitForFirstPrompt(session));
  TmuxSession::Rows start = session.Screen();
  EXPECT_EQ(start[0], "                               BRESKOL") << Describe(start);
  EXPECT_TRUE(testing_support::AllOnBlack(session.ScreenWithColouredBlanks(), 80, 25));
  EXPECT_EQ(start[5], "POSSIBLE CHOICES YOU HAVE AND THE ODDS AT GETTING THE RIGHT COMBINATION.");

  session.TypeLine("0");
  const std::string refusal = std::string("Must be from 2 to ") + program.largestObjects + "!";
  ASSERT_TRUE(session.WaitUntil(
      [&](const TmuxSession::Rows& rows) { return rows[8] == refusal && rows[9] == ObjectPrompt; },
      "the refusal and the prompt again"));
  EXPECT_TRUE(session.BellRang()) << "a refused number rings the bell";

  ASSERT_TRUE(AskForThirtySixPickingSix(session));
  TmuxSession::Rows results = session.Screen();
  EXPECT_EQ(results[6], "") << Describe(results);
  EXPECT_EQ(results[7], "");
  EXPECT_EQ(results[8], "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792");
  // The percentage line wraps onto as many rows as it needs.
  const int oddsRows = static_cast<int>(program.oddsLineLength / 80 + 1);
  std::string oddsLine;
  for (int row = 10; row < 10 + oddsRows; ++row) oddsLine += results[row - 1];
  EXPECT_EQ(oddsLine.size(), program.oddsLineLength) << Describe(results);
  EXPECT_TRUE(oddsLine.starts_with(program.oddsLineStart)) << Describe(results);
  EXPECT_TRUE(oddsLine.ends_with(program.oddsLineEnd)) << Describe(results);
  EXPECT_EQ(RowStartingWith(results, RepeatQuestion), 10 + oddsRows);
  for (int row = 11 + oddsRows; row <= 25; ++row) EXPECT_EQ(results[row - 1], "");
  EXPECT_EQ(start[0], results[0]);
  EXPECT_EQ(start[5], results[5]);
  EXPECT_TRUE(testing_support::AllOnBlack(session.ScreenWithColouredBlanks(), 80, 25));

  // The prompt comes below the last screen, and nothing of the screen's
  // black is left from its row down.
  session.TypeLine("n");
  const int promptRow = 10 + oddsRows + 1;
  ASSERT_TRUE(session.WaitUntil(
      [&](const TmuxSession::Rows& rows) { return rows[promptRow - 1] == "$"; },
      "the shell's prompt below the last screen"));
  TmuxSession::Rows coloured = session.ScreenWithColouredBlanks();
  for (int row = promptRow; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_NE(testing_support::StyleAt(coloured, column, row).background, 0)
          << "(" << column << ", " << row << ")";
    }
  }
  EXPECT_TRUE(run.EndedWith(0));
}

TEST_P(OddsProgramEndToEnd, RefusesATerminalThatCannotMoveTheCursor) {
  // Without a description of dumb the refusal would come for the unknown type, not for the missing
  // cursor movement this test is about.
  if (!testing_support::HasTerminfo("dumb")) GTEST_SKIP() << "no terminfo entry for dumb";
  const std::string program = GetParam().name;
  ShellRun run;
  run.Start("TERM=dumb " + ProgramPath(program));
  const std::string refusal =
      program + ": cannot use this terminal (TERM=dumb): it cannot move the cursor";
  // The message may land on whichever row the shell has reached, so the rows are searched. Whole
  // rows are compared, which works because its 78 characters fit in 80 columns.
  EXPECT_TRUE(run.session().WaitUntil(
      [&](const TmuxSession::Rows& rows) {
        return std::find(rows.begin(), rows.end(), refusal) != rows.end();
      },
      "\"" + refusal + "\""));
  EXPECT_TRUE(run.EndedWith(1));
}

struct StrayByteCase {
  const char* name;
  const char* locale;
  const char* bytes;  // typed at the first prompt, all in one write
};

// C3 A9 is one letter in UTF-8 but not ASCII, and FF occurs nowhere in valid UTF-8. The space also
// ends the hex escape, which would otherwise take in the digits 36. The carriage return is what
// the Enter key sends.
const StrayByteCase StrayByteCases[] = {
    {"e acute in the C locale", "C", "\xc3\xa9 36\r"},
    {"byte FF in UTF-8", "C.UTF-8", "\xff 36\r"},
};

// A byte the locale cannot read is dropped by itself: the rest of what came
// with it, the line end included, is still typed.
TEST_P(OddsProgramEndToEnd, AByteThatIsNoTextTakesNothingElseWithIt) {
  const std::string program = GetParam().name;
  for (const StrayByteCase& c : StrayByteCases) {
    SCOPED_TRACE(c.name);
    ShellRun run;
    run.Start(std::string("LC_ALL=") + c.locale + " " + ProgramPath(program));
    TmuxSession& session = run.session();
    ASSERT_TRUE(WaitForFirstPrompt(session));
    session.SendBytes(c.bytes);
    // The item prompt proves that the line end arrived as well; the 36 on row 8 proves that the
    // digits did.
    ASSERT_TRUE(session.WaitUntil(
        [](const TmuxSession::Rows& rows) {
          return rows[7] == std::string(ObjectPrompt) + " 36" && rows[8] == ItemPrompt;
        },
        "36 taken and the item prompt"));
    session.TypeLine("6");
    EXPECT_TRUE(session.WaitForText(
        "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792"));
    session.TypeLine("n");
    EXPECT_TRUE(run.EndedWith(0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OddsProgramEndToEnd,
    ::testing::Values(
        OddsProgram{"breskol-exact", "145",
                    "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN ONE GUESS="
                    ".0000513401841675086456870138",
                    "0437500513400%", 312},
        OddsProgram{"breskol-float", "1500",
                    "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN 1 GUESS="
                    "0.000051340184167509%",
                    "0.000051340184167509%", 79}),
    [](const ::testing::TestParamInfo<OddsProgram>& param) {
      // GoogleTest allows no '-' in a test name, so the part after it is used: "exact" or "float".
      std::string name = param.param.name;
      return name.substr(name.find('-') + 1);
    });

// No number on the screen depends on the locale; the screen's characters
// still come from it.
TEST(BreskolFloatLocale, ShowsTheSameNumbersWhereTheDecimalPointIsNoSingleByte) {
  // Declared before the run, so it is destroyed after it and the locale's files stay in place
  // while the program uses them.
  testing_support::TemporaryDirectory locales;
  std::string whyNot = testing_support::GenerateMultiByteDecimalPointLocale(locales.path());
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  ShellRun run;
  // LOCPATH makes the C library look for locales in the temporary directory, and LC_ALL then
  // selects the generated one by name.
  run.Start("LOCPATH=" + locales.path().string() + " LC_ALL=" +
            testing_support::MultiByteDecimalPointLocale + " " + ProgramPath("breskol-float"));
  TmuxSession& session = run.session();
  ASSERT_TRUE(WaitForFirstPrompt(session));
  ASSERT_TRUE(AskForThirtySixPickingSix(session));
  TmuxSession::Rows results = session.Screen();
  EXPECT_EQ(results[8], "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792")
      << Describe(results);
  EXPECT_EQ(results[9],
            "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN 1 GUESS=0.000051340184167509%");
  session.TypeLine("n");
  EXPECT_TRUE(run.EndedWith(0));
}

}  // namespace
