// velmora's editors, menus and saved-values file in a real terminal, used
// the way a new user would.

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/main_menu_layout.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"
#include "tests/support/velmora_session.h"

namespace {

using testing_support::CloseEditor;
using testing_support::ColumnOf;
using testing_support::Describe;
using testing_support::FormulaQuestion;
using testing_support::FormulaMenu;
using testing_support::MoreQuestion;
using testing_support::OpenFormulaEditor;
using testing_support::OpenVariableEditor;
using testing_support::ProgramPath;
using testing_support::ReturnToMainMenu;
using testing_support::SaveQuestion;
using testing_support::ShellRun;
using testing_support::StartEvaluation;
using testing_support::StopFromMainMenu;
using testing_support::TmuxSession;
using testing_support::VariableMenu;
using testing_support::WaitForMainMenu;
using testing_support::ReadBytes;
using testing_support::StartValueLines;
using testing_support::WriteBytes;

// The names in a folder that a save may have left on its way.
std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".velmora-", 0) == 0) names.push_back(name);
  }
  return names;
}

// From the main menu: makes `choice` and types `name` at its `question`
// for the file's name.
::testing::AssertionResult ChooseFile(TmuxSession& session, const char* choice,
                                      const char* question, std::string_view name) {
  session.Type(choice);
  if (::testing::AssertionResult asked = session.WaitForText(question); !asked) return asked;
  session.TypeLine(name);
  return ::testing::AssertionSuccess();
}
::testing::AssertionResult SaveValuesAs(TmuxSession& session, std::string_view name) {
  return ChooseFile(session, "4", "Name of file to output>", name);
}
::testing::AssertionResult LoadValuesFrom(TmuxSession& session, std::string_view name) {
  return ChooseFile(session, "3", "Name of file to load>", name);
}

// From the main menu: chooses a variable with a lower-case `key`, types
// `value` and comes back.
void SetVariable(TmuxSession& session, char key, const std::string& value) {
  const std::string name(1, static_cast<char>(key - 'a' + 'A'));
  ASSERT_TRUE(OpenVariableEditor(session, key));
  session.Type(value);
  ASSERT_TRUE(session.WaitForText("length of " + name + "=" + std::to_string(value.size())));
  ASSERT_TRUE(CloseEditor(session, VariableMenu, "Enter"));
  ASSERT_TRUE(ReturnToMainMenu(session, "i"));
}

// From the main menu: evaluates formula 1, declines to save the record and
// to go on, and gives the screen of the evaluation.
TmuxSession::Rows EvaluateFormulaOne(TmuxSession& session) {
  EXPECT_TRUE(StartEvaluation(session, '1'));
  TmuxSession::Rows evaluation = session.Screen();
  session.Type("n");
  EXPECT_TRUE(session.WaitForText(MoreQuestion));
  session.Type("n");
  EXPECT_TRUE(WaitForMainMenu(session));
  return evaluation;
}

void ExpectValueEight(const TmuxSession::Rows& rows) {
  EXPECT_EQ(rows.at(8), "INFIX=A+B*a") << Describe(rows);
  EXPECT_EQ(rows.at(9), "RPN=ABa*+") << Describe(rows);
  EXPECT_EQ(rows.at(11), "RPN EVALUATION=8") << Describe(rows);
  EXPECT_EQ(rows.at(12), "length of bignum expression=1") << Describe(rows);
}

using VelmoraValues = testing_support::VelmoraTest;

TEST_F(VelmoraValues, ANewUserSavesValuesAndAFormulaAndGetsTheSameValueInTheNextRun) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(SetVariable(session(), 'a', "2"));
  ASSERT_NO_FATAL_FAILURE(SetVariable(session(), 'b', "3"));

  ASSERT_TRUE(OpenFormulaEditor(session(), '1'));
  EXPECT_EQ(session().Screen().at(4), "1=???");
  session().Type("A+B*a");
  ASSERT_TRUE(session().WaitForText("length of 1=5"));
  EXPECT_EQ(session().Screen().at(13), "A+B*a");
  ASSERT_TRUE(CloseEditor(session(), FormulaMenu, "Enter"));
  ASSERT_TRUE(ReturnToMainMenu(session(), FormulaMenu.exit));

  ExpectValueEight(EvaluateFormulaOne(session()));

  ASSERT_TRUE(SaveValuesAs(session(), "my values.txt"));
  ASSERT_TRUE(WaitForMainMenu(session()));
  EXPECT_TRUE(StopFromMainMenu(session()));

  std::string expected = "2\r\n3\r\n";
  for (int line = 3; line <= 8; ++line) expected += "?\r\n";
  expected += "A+B*a\r\n";
  for (int line = 10; line <= 16; ++line) expected += "???\r\n";
  EXPECT_EQ(ReadBytes(folder() / "my values.txt"), expected);

  ASSERT_TRUE(Start());  // the next run, in the same folder
  ASSERT_TRUE(LoadValuesFrom(session(), "my values.txt"));
  ASSERT_TRUE(WaitForMainMenu(session()));
  ExpectValueEight(EvaluateFormulaOne(session()));

  ASSERT_TRUE(OpenVariableEditor(session(), 'b'));
  EXPECT_EQ(session().Screen().at(4), "B=3");
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Escape"));
  ASSERT_TRUE(ReturnToMainMenu(session(), VariableMenu.exit));
  EXPECT_TRUE(StopFromMainMenu(session()));
  EXPECT_EQ(ReadBytes(folder() / "my values.txt"), expected) << "loading writes nothing";
}

TEST_F(VelmoraValues, TheFormulaEditorShowsTheSquareAndRootSigns) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenFormulaEditor(session(), '3'));
  session().Type("(c+d)sr");
  ASSERT_TRUE(session().WaitForText("length of 3=7"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(13), "(c+d)²½") << Describe(rows);
  EXPECT_EQ(ColumnOf(rows.at(12), "length of 3=7"), 34);
  EXPECT_EQ(session().Cursor(), (TmuxSession::Position{47, 13}));
  EXPECT_FALSE(session().BellRang());
  session().Type("1");  // a digit is no formula character
  ASSERT_TRUE(session().WaitUntil([](const TmuxSession::Rows&) { return true; }, "a redraw"));
  ASSERT_TRUE(CloseEditor(session(), FormulaMenu, "Enter"));
  EXPECT_TRUE(session().BellRang());
  session().Type("3");
  ASSERT_TRUE(session().WaitForText("3=(c+d)²½"));
}

TEST_F(VelmoraValues, AMissingFileRingsTheBellAndLeavesItsMessageForTheTone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoadValuesFrom(session(), "no such file"));
  ASSERT_TRUE(session().WaitForText("FILE DOES NOT EXIST!"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(12), "Name of file to load>no such file") << Describe(rows);
  EXPECT_EQ(rows.at(13), "FILE DOES NOT EXIST!") << Describe(rows);
  ASSERT_TRUE(WaitForMainMenu(session()));
  EXPECT_TRUE(session().BellRang());
  EXPECT_TRUE(StopFromMainMenu(session()));
}

// Under a file-size limit (`ulimit -f`) a save that would pass it is
// refused and the old file stays whole, whether it is replaced (a file of
// one's own) or written in place (one with a second hard link); a record
// that would pass it is refused whole. The run goes on and ends normally,
// with the terminal as it was, and nothing is left behind.
TEST_F(VelmoraValues, AFileSizeLimitRefusesTheSaveAndTheRecordAndTheRunGoesOn) {
  ShellRun run;
  const std::filesystem::path& shellFolder = run.directory();
  const std::string number(255, '1');
  std::string big;
  for (int variable = 0; variable < 8; ++variable) big += number + "\r\n";
  big += "A\r\nA+B+C+D+E+F+G+H\r\n";
  WriteBytes(shellFolder / "big.txt", big);
  WriteBytes(shellFolder / "out.txt", "old\r\n");
  WriteBytes(shellFolder / "linked.txt", "old\r\n");
  std::filesystem::create_hard_link(shellFolder / "linked.txt", shellFolder / "second name.txt");

  // 1024 bytes in the shell's blocks of 512 (2048 where they are of 1024):
  // room for one short record, not for the sixteen long lines.
  run.Start("(ulimit -f 2; exec " + ProgramPath("velmora") + ")");
  TmuxSession& shell = run.session();
  ASSERT_TRUE(WaitForMainMenu(shell));
  ASSERT_TRUE(LoadValuesFrom(shell, "big.txt"));
  ASSERT_TRUE(WaitForMainMenu(shell));
  for (const char* name : {"out.txt", "linked.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveValuesAs(shell, name));
    ASSERT_TRUE(shell.WaitForText("FILE CANNOT BE SAVED!"));
    ASSERT_TRUE(WaitForMainMenu(shell));
  }

  ASSERT_TRUE(StartEvaluation(shell, '1'));
  shell.Type("y");
  ASSERT_TRUE(shell.WaitForText(MoreQuestion));
  shell.Type("y");
  ASSERT_TRUE(shell.WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[7] == FormulaQuestion; },
      "the formula question on a cleared screen"));
  shell.Type("2");
  ASSERT_TRUE(shell.WaitForText(SaveQuestion));
  shell.Type("y");
  ASSERT_TRUE(shell.WaitForText("RESULTS LOG velmora.out CANNOT BE WRITTEN!"));
  ASSERT_TRUE(shell.WaitForText(MoreQuestion));
  shell.Type("n");
  ASSERT_TRUE(WaitForMainMenu(shell));
  shell.Type("6");
  EXPECT_TRUE(run.EndedWith(0));

  EXPECT_EQ(ReadBytes(shellFolder / "out.txt"), "old\r\n");
  EXPECT_EQ(ReadBytes(shellFolder / "linked.txt"), "old\r\n");
  EXPECT_EQ(ReadBytes(shellFolder / "second name.txt"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(shellFolder / "new.txt"));
  EXPECT_EQ(TemporaryFilesIn(shellFolder), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(shellFolder / "velmora.out"),
            "Formula #1, Formula :=A\r\nA=" + number + "\r\nLast BIGNUM EVALUATION=" + number +
                "\r\n\r\n\r\n")
      << "the first record whole, nothing of the second";
}

// An ending signal that comes while a file is being saved waits until the
// file is whole: no temporary file is ever left, and the file holds either
// its old text or all of the new.
TEST_F(VelmoraValues, TerminatingDuringSavesLeavesNoTemporaryFile) {
  constexpr int Tries = 20;
  int savedBeforeTheEnd = 0;
  for (int attempt = 1; attempt <= Tries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    WriteBytes(folder() / "values.txt", "old\r\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(SaveValuesAs(session(), "values.txt"));
    session().Signal(SIGTERM);
    EXPECT_EQ(session().WaitForExit(), 128 + SIGTERM);
    EXPECT_EQ(TemporaryFilesIn(folder()), std::vector<std::string>{});
    std::string saved = ReadBytes(folder() / "values.txt");
    EXPECT_TRUE(saved == "old\r\n" || saved == StartValueLines()) << saved;
    savedBeforeTheEnd += saved == StartValueLines();
  }
  std::cout << "the save was complete before the end in " << savedBeforeTheEnd << " of " << Tries
            << " tries\n";
}

// Saving to the terminal writes the sixteen lines over the screen behind
// the program's back; the whole screen is drawn anew, so the menu comes
// back clean.
TEST_F(VelmoraValues, SavingToTheTerminalRedrawsTheMenu) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(SaveValuesAs(session(), "/dev/tty"));
  EXPECT_TRUE(session().WaitUntil(
      [](const TmuxSession::Rows& rows) { return testing_support::ShowsMainMenu(rows); },
      "the main menu and nothing else"));
  EXPECT_FALSE(session().BellRang()) << "the save was not refused";
  EXPECT_TRUE(StopFromMainMenu(session()));
}

}  // namespace
