// velmora's evaluate command in a real terminal: the stages of a formula as
// a person sees them, the questions, and the record in the results log.

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"
#include "tests/support/velmora_session.h"

namespace {

using testing_support::Describe;
using testing_support::FormulaQuestion;
using testing_support::MoreQuestion;
using testing_support::SaveQuestion;
using testing_support::StopFromMainMenu;
using testing_support::TmuxSession;
using testing_support::WaitForMainMenu;
using testing_support::ReadBytes;

// From the main menu: chooses formula 1, which is "???" at start, and waits
// for the save question on its row.
::testing::AssertionResult EvaluateFormulaOne(TmuxSession& session) {
  if (::testing::AssertionResult asked = testing_support::StartEvaluation(session, '1'); !asked) return asked;
  return session.WaitUntil([](const TmuxSession::Rows& rows) { return rows[22] == SaveQuestion; },
                           "the save question on row 23");
}

using VelmoraEvaluate = testing_support::VelmoraTest;

TEST_F(VelmoraEvaluate, ShowsEveryStageAsksAtRows23And24AndLogsTheRecord) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(EvaluateFormulaOne(session()));

  TmuxSession::Rows rows = session().Screen();
  const std::string expected[] = {std::string(FormulaQuestion) + "1",
                                  "INFIX=???",
                                  "RPN=???",
                                  "BIGNUM FORMAT=?",
                                  "RPN EVALUATION=?",
                                  "length of bignum expression=1"};
  for (int row = 8; row <= 13; ++row) EXPECT_EQ(rows[row - 1], expected[row - 8]) << Describe(rows);
  for (int row : {1, 7, 14, 22, 24, 25}) EXPECT_EQ(rows[row - 1], "") << Describe(rows);
  EXPECT_EQ(session().Cursor(), (TmuxSession::Position{39, 23}));
  TmuxSession::Rows coloured = session().ScreenWithColours();
  constexpr int Yellow = 3, Bright = 8;
  for (int row : {8, 9, 13, 23}) {
    testing_support::Style style = testing_support::StyleAt(coloured, 1, row);
    EXPECT_TRUE(style.Shows(Yellow + Bright) && !style.blinking) << coloured[row - 1];
  }

  session().Type("y");
  ASSERT_TRUE(session().WaitUntil(
      [](const TmuxSession::Rows& screen) { return screen[23] == MoreQuestion; },
      "the more-formulas question on row 24"));
  EXPECT_EQ(session().Screen()[22], SaveQuestion);
  session().Type("n");
  ASSERT_TRUE(WaitForMainMenu(session()));
  EXPECT_TRUE(StopFromMainMenu(session()));
  EXPECT_FALSE(session().BellRang()) << "the questions' tones only mark waits";

  EXPECT_EQ(ReadBytes(folder() / "velmora.out"),
            "Formula #1, Formula :=???\r\nLast BIGNUM EVALUATION=?\r\n\r\n\r\n");
}

// A log that cannot be written is reported and rings the bell; the
// dialogue goes on and the program ends normally.
TEST_F(VelmoraEvaluate, ALogThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  ASSERT_TRUE(Start());
  std::filesystem::path log = folder() / "velmora.out";
  std::filesystem::remove(log);
  std::filesystem::create_symlink("/dev/full", log);

  ASSERT_TRUE(EvaluateFormulaOne(session()));
  session().Type("y");
  ASSERT_TRUE(session().WaitUntil(
      [](const TmuxSession::Rows& rows) {
        return rows[24] == "RESULTS LOG velmora.out CANNOT BE WRITTEN!" && rows[23] == MoreQuestion;
      },
      "the more-formulas question, and below it the log's failure on row 25"));
  EXPECT_TRUE(session().BellRang());
  session().Type("n");
  ASSERT_TRUE(WaitForMainMenu(session()));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

}  // namespace
