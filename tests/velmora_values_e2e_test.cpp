// velmora's editors, menus and saved-values file in a real terminal, used
// the way a new user would.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tmux_session.h"

namespace {

using e2e::ColumnOf;
using e2e::Describe;
using e2e::ProgramPath;
using e2e::TemporaryDirectory;
using e2e::TmuxSession;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// From the main menu: chooses a variable with a lower-case `key`, types
// `value` and comes back.
void SetVariable(TmuxSession& session, char key, const std::string& value) {
  const std::string name(1, static_cast<char>(key - 'a' + 'A'));
  session.Type("1");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type(std::string(1, key));
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR " + name + " BELOW>"));
  session.Type(value);
  ASSERT_TRUE(session.WaitForText("length of " + name + "=" + std::to_string(value.size())));
  session.Press("Enter");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("i");
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
}

// From the main menu: evaluates formula 1, declines to save the record and
// to go on, and gives the screen of the evaluation.
TmuxSession::Rows EvaluateFormulaOne(TmuxSession& session) {
  session.Type("5");
  EXPECT_TRUE(session.WaitForText("WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?"));
  session.Type("1");
  EXPECT_TRUE(session.WaitForText("Do you wish to save the results (y/n)?"));
  TmuxSession::Rows evaluation = session.Screen();
  session.Type("n");
  EXPECT_TRUE(session.WaitForText("Do you want to Evaluate more Formulas (y/n)?"));
  session.Type("n");
  EXPECT_TRUE(session.WaitForText("6---STOP!"));
  return evaluation;
}

void ExpectValueEight(const TmuxSession::Rows& rows) {
  EXPECT_EQ(rows.at(8), "INFIX=A+B*a") << Describe(rows);
  EXPECT_EQ(rows.at(9), "RPN=ABa*+") << Describe(rows);
  EXPECT_EQ(rows.at(11), "RPN EVALUATION=8") << Describe(rows);
  EXPECT_EQ(rows.at(12), "length of bignum expression=1") << Describe(rows);
}

TEST(VelmoraValues, ANewUserSavesValuesAndAFormulaAndGetsTheSameValueInTheNextRun) {
  TemporaryDirectory directory;
  {
    TmuxSession session({ProgramPath("velmora")}, directory.path());
    ASSERT_TRUE(session.WaitForText("6---STOP!"));
    ASSERT_NO_FATAL_FAILURE(SetVariable(session, 'a', "2"));
    ASSERT_NO_FATAL_FAILURE(SetVariable(session, 'b', "3"));

    session.Type("2");
    ASSERT_TRUE(session.WaitForText("9--EXIT"));
    session.Type("1");
    ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR 1 BELOW>"));
    EXPECT_EQ(session.Screen().at(4), "1=???");
    session.Type("A+B*a");
    ASSERT_TRUE(session.WaitForText("length of 1=5"));
    EXPECT_EQ(session.Screen().at(13), "A+B*a");
    session.Press("Enter");
    ASSERT_TRUE(session.WaitForText("9--EXIT"));
    session.Type("9");
    ASSERT_TRUE(session.WaitForText("6---STOP!"));

    ExpectValueEight(EvaluateFormulaOne(session));

    session.Type("4");
    ASSERT_TRUE(session.WaitForText("Name of file to output>"));
    session.TypeLine("my values.txt");
    ASSERT_TRUE(session.WaitForText("6---STOP!"));
    session.Type("6");
    EXPECT_EQ(session.WaitForExit(), 0);
  }

  std::string expected = "2\r\n3\r\n";
  for (int line = 3; line <= 8; ++line) expected += "?\r\n";
  expected += "A+B*a\r\n";
  for (int line = 10; line <= 16; ++line) expected += "???\r\n";
  EXPECT_EQ(ReadBytes(directory.path() / "my values.txt"), expected);

  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("3");
  ASSERT_TRUE(session.WaitForText("Name of file to load>"));
  session.TypeLine("my values.txt");
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  ExpectValueEight(EvaluateFormulaOne(session));

  session.Type("1");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("b");
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR B BELOW>"));
  EXPECT_EQ(session.Screen().at(4), "B=3");
  session.Press("Escape");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("I6");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(ReadBytes(directory.path() / "my values.txt"), expected) << "loading writes nothing";
}

TEST(VelmoraValues, TheFormulaEditorShowsTheSquareAndRootSigns) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("2");
  ASSERT_TRUE(session.WaitForText("9--EXIT"));
  session.Type("3");
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR 3 BELOW>"));
  session.Type("(c+d)sr");
  ASSERT_TRUE(session.WaitForText("length of 3=7"));
  TmuxSession::Rows rows = session.Screen();
  EXPECT_EQ(rows.at(13), "(c+d)²½") << Describe(rows);
  EXPECT_EQ(ColumnOf(rows.at(12), "length of 3=7"), 34);
  EXPECT_EQ(session.Cursor(), (TmuxSession::Position{47, 13}));
  EXPECT_FALSE(session.BellRang());
  session.Type("1");  // a digit is no formula character
  ASSERT_TRUE(session.WaitUntil([](const TmuxSession::Rows&) { return true; }, "a redraw"));
  session.Press("Enter");
  ASSERT_TRUE(session.WaitForText("9--EXIT"));
  EXPECT_TRUE(session.BellRang());
  session.Type("3");
  ASSERT_TRUE(session.WaitForText("3=(c+d)²½"));
}

TEST(VelmoraValues, AMissingFileRingsTheBellAndLeavesItsMessageForTheTone) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("3");
  ASSERT_TRUE(session.WaitForText("Name of file to load>"));
  session.TypeLine("no such file");
  ASSERT_TRUE(session.WaitForText("FILE DOES NOT EXIST!"));
  TmuxSession::Rows rows = session.Screen();
  EXPECT_EQ(rows.at(12), "Name of file to load>no such file") << Describe(rows);
  EXPECT_EQ(rows.at(13), "FILE DOES NOT EXIST!") << Describe(rows);
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  EXPECT_TRUE(session.BellRang());
  session.Type("6");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
