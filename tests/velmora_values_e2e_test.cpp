// velmora's editors, menus and saved-values file in a real terminal, used
// the way a new user would.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/main_menu_layout.h"
#include "tests/tmux_session.h"

namespace {

using e2e::ColumnOf;
using e2e::Describe;
using e2e::ProgramPath;
using e2e::ShellRun;
using e2e::TemporaryDirectory;
using e2e::TmuxSession;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder that a save may have left on its way.
std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".velmora-", 0) == 0) names.push_back(name);
  }
  return names;
}

// The sixteen lines of the values a run starts with.
std::string StartLines() {
  std::string lines;
  for (int item = 0; item < 8; ++item) lines += "?\r\n";
  for (int item = 0; item < 8; ++item) lines += "???\r\n";
  return lines;
}

// From the main menu: saves (choice 4) or loads (choice 3) under `name` and
// waits until the menu is back, after the refusal's message if `refusal`.
void SaveOrLoad(TmuxSession& session, char choice, const std::string& name,
                const char* refusal = nullptr) {
  session.Type(std::string(1, choice));
  ASSERT_TRUE(session.WaitForText(choice == '4' ? "Name of file to output>"
                                                : "Name of file to load>"));
  session.TypeLine(name);
  if (refusal != nullptr) {
    ASSERT_TRUE(session.WaitForText(refusal));
  }
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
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

// Under a file-size limit (`ulimit -f`) a save that would pass it is
// refused and the old file stays whole, whether it is replaced (a file of
// one's own) or written in place (one with a second hard link); a record
// that would pass it is refused whole. The run goes on and ends normally,
// with the terminal as it was, and nothing is left behind.
TEST(VelmoraValues, AFileSizeLimitRefusesTheSaveAndTheRecordAndTheRunGoesOn) {
  ShellRun run;
  const std::filesystem::path& folder = run.directory();
  const std::string number(255, '1');
  std::string big;
  for (int variable = 0; variable < 8; ++variable) big += number + "\r\n";
  big += "A\r\nA+B+C+D+E+F+G+H\r\n";
  WriteBytes(folder / "big.txt", big);
  WriteBytes(folder / "out.txt", "old\r\n");
  WriteBytes(folder / "linked.txt", "old\r\n");
  std::filesystem::create_hard_link(folder / "linked.txt", folder / "second name.txt");

  // 1024 bytes in the shell's blocks of 512 (2048 where they are of 1024):
  // room for one short record, not for the sixteen long lines.
  run.Start("(ulimit -f 2; exec " + ProgramPath("velmora") + ")");
  TmuxSession& session = run.session();
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  ASSERT_NO_FATAL_FAILURE(SaveOrLoad(session, '3', "big.txt"));
  for (const char* name : {"out.txt", "linked.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(SaveOrLoad(session, '4', name, "FILE CANNOT BE SAVED!"));
  }

  session.Type("5");
  ASSERT_TRUE(session.WaitForText("WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?"));
  session.Type("1");
  ASSERT_TRUE(session.WaitForText("Do you wish to save the results (y/n)?"));
  session.Type("y");
  ASSERT_TRUE(session.WaitForText("Do you want to Evaluate more Formulas (y/n)?"));
  session.Type("y");
  ASSERT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& rows) {
        return rows[7] == "WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?";
      },
      "the formula question on a cleared screen"));
  session.Type("2");
  ASSERT_TRUE(session.WaitForText("Do you wish to save the results (y/n)?"));
  session.Type("y");
  ASSERT_TRUE(session.WaitForText("RESULTS LOG velmora.out CANNOT BE WRITTEN!"));
  ASSERT_TRUE(session.WaitForText("Do you want to Evaluate more Formulas (y/n)?"));
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("6");
  EXPECT_TRUE(run.EndedWith(0));

  EXPECT_EQ(ReadBytes(folder / "out.txt"), "old\r\n");
  EXPECT_EQ(ReadBytes(folder / "linked.txt"), "old\r\n");
  EXPECT_EQ(ReadBytes(folder / "second name.txt"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "new.txt"));
  EXPECT_EQ(TemporaryFilesIn(folder), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(folder / "velmora.out"),
            "Formula #1, Formula :=A\r\nA=" + number + "\r\nLast BIGNUM EVALUATION=" + number +
                "\r\n\r\n\r\n")
      << "the first record whole, nothing of the second";
}

// An ending signal that comes while a file is being saved waits until the
// file is whole: no temporary file is ever left, and the file holds either
// its old text or all of the new.
TEST(VelmoraValues, TerminatingDuringSavesLeavesNoTemporaryFile) {
  constexpr int Tries = 20;
  int savedBeforeTheEnd = 0;
  for (int attempt = 1; attempt <= Tries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    TemporaryDirectory directory;
    WriteBytes(directory.path() / "values.txt", "old\r\n");
    TmuxSession session({ProgramPath("velmora")}, directory.path());
    ASSERT_TRUE(session.WaitForText("6---STOP!"));
    session.Type("4");
    ASSERT_TRUE(session.WaitForText("Name of file to output>"));
    session.TypeLine("values.txt");
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM);
    EXPECT_EQ(TemporaryFilesIn(directory.path()), std::vector<std::string>{});
    std::string saved = ReadBytes(directory.path() / "values.txt");
    EXPECT_TRUE(saved == "old\r\n" || saved == StartLines()) << saved;
    savedBeforeTheEnd += saved == StartLines();
  }
  std::cout << "the save was complete before the end in " << savedBeforeTheEnd << " of " << Tries
            << " tries\n";
}

// Saving to the terminal writes the sixteen lines over the screen behind
// the program's back; the whole screen is drawn anew, so the menu comes
// back clean.
TEST(VelmoraValues, SavingToTheTerminalRedrawsTheMenu) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("4");
  ASSERT_TRUE(session.WaitForText("Name of file to output>"));
  session.TypeLine("/dev/tty");
  EXPECT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& rows) { return testing_support::ShowsMainMenu(rows); },
      "the main menu and nothing else"));
  EXPECT_FALSE(session.BellRang()) << "the save was not refused";
  session.Type("6");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
