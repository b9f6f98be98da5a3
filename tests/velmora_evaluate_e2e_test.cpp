// velmora's evaluate command in a real terminal: the stages of a formula as
// a person sees them, the questions, and the record in the results log.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tmux_session.h"

namespace {

using e2e::Describe;
using e2e::ProgramPath;
using e2e::TemporaryDirectory;
using e2e::TmuxSession;

constexpr const char* FormulaQuestion = "WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?";
constexpr const char* SaveQuestion = "Do you wish to save the results (y/n)?";
constexpr const char* MoreQuestion = "Do you want to Evaluate more Formulas (y/n)?";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Starts velmora and chooses 5 and then formula 1, which is "???" at start;
// waits for the save question.
void EvaluateFormulaOne(TmuxSession& session) {
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("5");
  ASSERT_TRUE(session.WaitForText(FormulaQuestion));
  session.Type("1");
  ASSERT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[22] == SaveQuestion; },
      "the save question on row 23"));
}

TEST(VelmoraEvaluate, ShowsEveryStageAsksAtRows23And24AndLogsTheRecord) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  EvaluateFormulaOne(session);

  TmuxSession::Rows rows = session.Screen();
  const std::string expected[] = {std::string(FormulaQuestion) + "1",
                                  "INFIX=???",
                                  "RPN=???",
                                  "BIGNUM FORMAT=?",
                                  "RPN EVALUATION=?",
                                  "length of bignum expression=1"};
  for (int row = 8; row <= 13; ++row) EXPECT_EQ(rows[row - 1], expected[row - 8]) << Describe(rows);
  for (int row : {1, 7, 14, 22, 24, 25}) EXPECT_EQ(rows[row - 1], "") << Describe(rows);
  EXPECT_EQ(session.Cursor(), (TmuxSession::Position{39, 23}));
  TmuxSession::Rows coloured = session.ScreenWithColours();
  constexpr int Yellow = 3, Bright = 8;
  for (int row : {8, 9, 13, 23}) {
    e2e::Style style = e2e::StyleAt(coloured, 1, row);
    EXPECT_TRUE(style.Shows(Yellow + Bright) && !style.blinking) << coloured[row - 1];
  }

  session.Type("y");
  ASSERT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& screen) { return screen[23] == MoreQuestion; },
      "the more-formulas question on row 24"));
  EXPECT_EQ(session.Screen()[22], SaveQuestion);
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("6");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_FALSE(session.BellRang()) << "the questions' tones only mark waits";

  EXPECT_EQ(ReadFile(directory.path() / "velmora.out"),
            "Formula #1, Formula :=???\r\nLast BIGNUM EVALUATION=?\r\n\r\n\r\n");
}

// A log that cannot be written is reported and rings the bell; the
// dialogue goes on and the program ends normally.
TEST(VelmoraEvaluate, ALogThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  std::filesystem::path log = directory.path() / "velmora.out";
  std::filesystem::remove(log);
  std::filesystem::create_symlink("/dev/full", log);

  EvaluateFormulaOne(session);
  session.Type("y");
  ASSERT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& rows) {
        return rows[21] == "RESULTS LOG velmora.out CANNOT BE WRITTEN!" && rows[23] == MoreQuestion;
      },
      "the log's failure on row 22, then the more-formulas question"));
  EXPECT_TRUE(session.BellRang());
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("6");
  EXPECT_EQ(session.WaitForExit(), 0) << Describe(session.Screen());
}

}  // namespace
