// velmora in a real terminal: the main menu as a person sees it, the end of
// a run, and the terminal given back in a usable state on every way out.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/main_menu_layout.h"
#include "tests/support/sanitizers.h"
#include "tests/support/stop_report.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"
#include "tests/support/velmora_session.h"

namespace {

using testing_support::ColumnOf;
using testing_support::Describe;
using testing_support::ProgramPath;
using testing_support::ReadBytes;
using testing_support::ShellRun;
using testing_support::StopFromMainMenu;
using testing_support::TmuxOptions;
using testing_support::TmuxSession;
using testing_support::MainMenuTexts;
using testing_support::PlacedText;
using testing_support::ShowsMainMenu;

bool ShowsMainMenuNow(const TmuxSession::Rows& rows) { return ShowsMainMenu(rows); }

using VelmoraMainMenu = testing_support::VelmoraTest;

TEST_F(VelmoraMainMenu, ShowsEveryTextAtItsPlaceWithTheCursorBehindThePrompt) {
  ASSERT_TRUE(Start());
  TmuxSession::Rows rows = session().Screen();
  for (const PlacedText& placed : MainMenuTexts) {
    SCOPED_TRACE(placed.text);
    EXPECT_EQ(ColumnOf(rows[placed.row - 1], placed.text), placed.column) << Describe(rows);
  }
  EXPECT_TRUE(ShowsMainMenu(rows)) << Describe(rows);
  EXPECT_EQ(session().Cursor(), (TmuxSession::Position{65, 25}));
}

// Keys that are no choice only redraw the menu; its tone before every key
// marks a wait and must not ring the terminal's bell.
TEST_F(VelmoraMainMenu, KeysThatAreNoChoiceKeepItAndItsToneRingsNoBell) {
  ASSERT_TRUE(Start());
  for (const char* key : {"0", "7", "x", "Enter", "Escape", "F1", "Up"}) session().Press(key);
  EXPECT_TRUE(StopFromMainMenu(session()));
  EXPECT_TRUE(session().WaitUntil(
      [](const TmuxSession::Rows& rows) { return ShowsMainMenu(rows, 1); },
      "the main menu, moved up a row for the prompt"));
  EXPECT_FALSE(session().BellRang());
}

// On a terminal of eight colours the bright ones show in bold; one of
// sixteen shows them as they are. Both must look the same to the user.
class VelmoraColours : public testing_support::VelmoraTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VelmoraColours, TitleIsBrightWhiteAndThePromptBlinksInYellow) {
  std::string term = GetParam();
  if (!testing_support::HasTerminfo(term)) GTEST_SKIP() << "no terminfo entry for " << term;
  ASSERT_TRUE(Start(TmuxOptions{.term = term}));
  TmuxSession::Rows coloured = session().ScreenWithColours();

  constexpr int White = 7, Yellow = 3, Bright = 8;
  testing_support::Style title = testing_support::StyleAt(coloured, 15, 1);
  EXPECT_TRUE(title.Shows(White + Bright) && !title.blinking) << coloured[0];
  testing_support::Style choice = testing_support::StyleAt(coloured, 28, 10);
  EXPECT_TRUE(choice.Shows(White) && !choice.blinking) << coloured[9];
  for (int column : {15, 64}) {
    testing_support::Style prompt = testing_support::StyleAt(coloured, column, 25);
    EXPECT_TRUE(prompt.Shows(Yellow + Bright) && prompt.blinking) << coloured[24];
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, VelmoraColours,
                         ::testing::Values("screen", "tmux-256color"));

// Every screen draws each of its cells on the screen's black, so that its
// light grey, white and yellow read on a terminal of light colours too.
struct ScreenStep {
  const char* keys;   // typed, from the screen before
  const char* shown;  // a text that tells the screen is up
};

const ScreenStep EveryScreen[] = {
    {"", testing_support::MainMenuShown},
    {"1", "I--EXIT"},
    {"a", "ENTER NEW VALUE FOR A BELOW>"},
    {"2", "length of A=1"},
    {"\r", "I--EXIT"},
    {"I2", "9--EXIT"},
    {"1", "ENTER NEW VALUE FOR 1 BELOW>"},
    {"rA", "length of 1=2"},
    {"\r", "9--EXIT"},
    {"9", testing_support::MainMenuShown},
    {"5", testing_support::FormulaQuestion},
    {"1", testing_support::SaveQuestion},
    {"n", testing_support::MoreQuestion},
    {"n", testing_support::MainMenuShown},
    {"4", "Name of file to output>"},
    {"values\r", testing_support::MainMenuShown},
    {"3", "Name of file to load>"},
    {"values\r", testing_support::MainMenuShown},
};

using VelmoraBackground = testing_support::VelmoraTest;

TEST_F(VelmoraBackground, EveryCellOfEveryScreenIsOnBlack) {
  ASSERT_TRUE(Start());
  for (const ScreenStep& step : EveryScreen) {
    SCOPED_TRACE(step.shown);
    session().Type(step.keys);
    ASSERT_TRUE(session().WaitForText(step.shown));
    EXPECT_TRUE(testing_support::AllOnBlack(session().ScreenWithColouredBlanks(), 80, 25));
  }
  EXPECT_TRUE(StopFromMainMenu(session()));
}

// Choice 6 ends the run: the menu stays, the shell's prompt comes on the
// row below it (a terminal of 25 rows scrolls one row for it), and the
// terminal works as before.
class VelmoraEnd : public ::testing::TestWithParam<int> {};

TEST_P(VelmoraEnd, SixLeavesTheMenuWithThePromptBelowAndTheTerminalAsItWas) {
  int rows = GetParam();
  ShellRun run(TmuxOptions{.rows = rows});
  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(ShowsMainMenuNow, "the main menu"));
  run.session().Type("6");

  int shift = rows == 25 ? 1 : 0;
  ASSERT_TRUE(run.session().WaitUntil(
      [&](const TmuxSession::Rows& screen) {
        return screen[25 - shift] == "$" || screen[25 - shift] == "$ ";
      },
      "the shell's prompt below the menu"));
  TmuxSession::Rows screen = run.session().Screen();
  EXPECT_TRUE(ShowsMainMenu(screen, shift)) << Describe(screen);
  // The prompt and what is below it are in the terminal's own colours again.
  TmuxSession::Rows coloured = run.session().ScreenWithColouredBlanks();
  for (int row = 26 - shift; row <= rows; ++row) {
    EXPECT_EQ(testing_support::StyleAt(coloured, 1, row).background, -1) << "row " << row;
  }

  EXPECT_TRUE(run.EndedWith(0));
  std::filesystem::path log = run.directory() / "velmora.out";
  ASSERT_TRUE(std::filesystem::is_regular_file(log));
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

INSTANTIATE_TEST_SUITE_P(TerminalHeights, VelmoraEnd, ::testing::Values(25, 30));

TEST(VelmoraStart, EmptiesTheLogOfAnEarlierRun) {
  ShellRun run;
  {
    std::ofstream earlier(run.directory() / "velmora.out");
    earlier << "a record of an earlier run\r\n";
  }
  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitForText("6---STOP!"));
  run.session().Type("6");
  EXPECT_TRUE(run.EndedWith(0));
  EXPECT_EQ(std::filesystem::file_size(run.directory() / "velmora.out"), 0u);
}

// Saves formula 1's evaluation to the log, from the main menu and back.
::testing::AssertionResult SaveAnEvaluation(TmuxSession& session) {
  if (::testing::AssertionResult asked = testing_support::StartEvaluation(session, '1'); !asked) {
    return asked;
  }
  session.Type("y");
  if (::testing::AssertionResult asked = session.WaitForText(testing_support::MoreQuestion);
      !asked) {
    return asked;
  }
  session.Type("n");
  return testing_support::WaitForMainMenu(session);
}

// Two velmora in one folder: the second stops before it empties anything,
// names the first, and the first's log keeps every record, those it writes
// afterwards too. Once the first has ended, a start empties the log again.
TEST(VelmoraStart, ASecondVelmoraInTheFolderLeavesTheFirstsLogAlone) {
  ShellRun run;
  const std::filesystem::path log = run.directory() / "velmora.out";
  TmuxSession first = testing_support::StartVelmora(run.directory());
  ASSERT_TRUE(testing_support::WaitForMainMenu(first));
  ASSERT_TRUE(SaveAnEvaluation(first));
  const std::string records = ReadBytes(log);
  ASSERT_FALSE(records.empty());

  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[2] == "$"; }, "the prompt below the reason"));
  TmuxSession::Rows screen = run.session().Screen();
  EXPECT_TRUE(testing_support::IsStopReport(screen[0], 5)) << Describe(screen);
  const std::string said = "velmora: velmora.out is in use by another velmora (pid ";
  ASSERT_EQ(screen[1].substr(0, said.size()), said) << Describe(screen);
  ASSERT_EQ(screen[1].back(), ')') << Describe(screen);
  std::string pid = screen[1].substr(said.size(), screen[1].size() - said.size() - 1);
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + pid + "/cwd"), run.directory())
      << "the first velmora's pid";
  EXPECT_TRUE(run.EndedWith(5));
  EXPECT_EQ(ReadBytes(log), records);

  ASSERT_TRUE(SaveAnEvaluation(first));
  EXPECT_EQ(ReadBytes(log), records + records);
  EXPECT_TRUE(StopFromMainMenu(first));

  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitForText("6---STOP!"));
  run.session().Type("6");
  EXPECT_TRUE(run.EndedWith(0));
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

struct SmallTerminal {
  int columns;
  int rows;
  std::vector<std::string> notice;  // what it shows from row 1
};

void PrintTo(const SmallTerminal& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

// Whether the screen shows `notice` from its first row, and nothing below.
bool ShowsNotice(const TmuxSession::Rows& rows, const std::vector<std::string>& notice) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] != (row < notice.size() ? notice[row] : "")) return false;
  }
  return true;
}

class VelmoraSmallTerminal : public ::testing::TestWithParam<SmallTerminal> {};

// Inside tmux the pane is the user's to resize, and is not asked to. The
// program says what it needs in the screen's place, on the screen's black,
// and waits; a key is refused, and Esc ends it as a refusal before it has
// begun (no results log). The notice stays, the reason below it.
TEST_P(VelmoraSmallTerminal, SaysWhatItNeedsOnItsScreenAndEscEndsIt) {
  const SmallTerminal& size = GetParam();
  ShellRun run(TmuxOptions{.columns = size.columns, .rows = size.rows});
  run.Start(ProgramPath("velmora"));
  TmuxSession& session = run.session();
  ASSERT_TRUE(session.WaitUntil(
      [&](const TmuxSession::Rows& rows) { return ShowsNotice(rows, size.notice); }, "the notice"));
  EXPECT_TRUE(testing_support::AllOnBlack(session.ScreenWithColouredBlanks(),
                                          std::min(size.columns, 80), std::min(size.rows, 25)));
  session.Type("6");
  EXPECT_TRUE(session.WaitUntil([&](const TmuxSession::Rows&) { return session.BellRang(); },
                                "the refusal's bell"));
  EXPECT_FALSE(std::filesystem::exists(run.directory() / "velmora.out"));
  session.Press("Escape");

  std::string reason = "velmora: needs a terminal of at least 80x25, this one is " +
                       std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                       "; make the tmux pane larger";
  EXPECT_TRUE(session.WaitUntil(
      [&](const TmuxSession::Rows& rows) {
        // The line wraps at the terminal's width (a blank at a row's end
        // reads as none), from the row below the notice.
        std::string shown;
        for (std::size_t row = size.notice.size(); row < rows.size() && shown.size() < reason.size();
             ++row) {
          std::string padded = rows[row];
          padded.resize(static_cast<std::size_t>(size.columns), ' ');
          shown += padded;
        }
        return shown.substr(0, reason.size()) == reason && rows[0] == size.notice[0];
      },
      "\"" + reason + "\" below the notice"));
  EXPECT_TRUE(run.EndedWith(1));
  EXPECT_FALSE(std::filesystem::exists(run.directory() / "velmora.out"));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VelmoraSmallTerminal,
    ::testing::Values(
        SmallTerminal{80, 24, {"Needs 80x25; this tmux pane is 80x24. Make it larger, or press Esc to end."}},
        SmallTerminal{79, 25, {"Needs 80x25; this tmux pane is 79x25. Make it larger, or press Esc to end."}},
        SmallTerminal{70, 20,
                      {"Needs 80x25; this tmux pane is 70x20. Make it larger, or press Esc to",
                       "end."}},
        SmallTerminal{50, 12,
                      {"Needs 80x25; this tmux pane is 50x12. Make it", "larger, or press Esc to end."}}),
    [](const ::testing::TestParamInfo<SmallTerminal>& param) {
      return std::to_string(param.param.columns) + "x" + std::to_string(param.param.rows);
    });

// A terminal opens at 80 by 24: the program waits, and begins (making its
// results log) once the pane has grown.
TEST(VelmoraStart, InAnEightyByTwentyFourPaneBeginsWhenThePaneGrows) {
  testing_support::TemporaryDirectory folder;
  TmuxSession session = testing_support::StartVelmora(folder.path(), TmuxOptions{.rows = 24});
  ASSERT_TRUE(session.WaitUntil(
      [](const TmuxSession::Rows& rows) {
        return ShowsNotice(rows, {"Needs 80x25; this tmux pane is 80x24. Make it larger, or "
                                  "press Esc to end."});
      },
      "the notice"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "velmora.out"));
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitUntil(ShowsMainMenuNow, "the main menu"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "velmora.out"));
  EXPECT_TRUE(StopFromMainMenu(session));
}

TEST(VelmoraStart, RefusesWhenStandardInputIsNoTerminal) {
  ShellRun run;
  run.session().TypeLine(ProgramPath("velmora") + " </dev/null");
  EXPECT_TRUE(run.session().WaitForText("velmora: needs a terminal"));
  EXPECT_TRUE(run.EndedWith(1));
}

// AddressSanitizer reserves far more address space than any limit that
// leaves memory short at start.
using testing_support::AddressSanitizer;

// Runs the program under address-space limits rising from 2000 KB by 25 KB
// until it has started (still running after half a second) at eight limits
// in a row; one line per limit in "results": the limit, the status and the
// first line on standard error; "finished" at the end. Where memory ends
// differs from build to build, so every limit is tried rather than one that
// fails today.
constexpr const char* MemoryScan = R"scan(program=$1
limit=2000
started=0
: >results
while [ $started -lt 8 ] && [ $limit -le 60000 ]; do
  timeout --foreground 0.5 sh -c 'ulimit -v "$1"; exec "$2"' scan "$limit" "$program" 2>stderr
  status=$?
  if [ $status -eq 124 ]; then started=$((started + 1)); else started=0; fi
  printf '%s\t%s\t%s\n' "$limit" "$status" "$(head -n 1 stderr)" >>results
  limit=$((limit + 25))
done
: >finished
)scan";

// Under every limit the program either could not be loaded at all (the
// dynamic loader gives up with 127), started, or stopped with the run-time
// error of memory and said so: never "cannot use this terminal".
TEST(VelmoraStart, MemoryThatRunsOutAtStartIsRuntimeError203) {
  if (AddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under a small ulimit -v";
  ShellRun run;
  std::ofstream(run.directory() / "scan.sh") << MemoryScan;
  run.Start("sh scan.sh " + ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(
      [&](const TmuxSession::Rows&) {
        return std::filesystem::exists(run.directory() / "finished");
      },
      "the end of the scan", std::chrono::seconds(120)));
  EXPECT_TRUE(run.EndedWith(0)) << "the terminal as it was after every limit";
  std::ifstream results(run.directory() / "results");
  int outOfMemory = 0;
  for (std::string line; std::getline(results, line);) {
    SCOPED_TRACE(line);
    std::size_t tab = line.find('\t');
    std::size_t secondTab = line.find('\t', tab + 1);
    ASSERT_NE(secondTab, std::string::npos);
    int status = std::stoi(line.substr(tab + 1, secondTab - tab - 1));
    std::string said = line.substr(secondTab + 1);
    if (status == 203) {
      EXPECT_EQ(said, "velmora: out of memory");
      ++outOfMemory;
    } else if (status != 127) {  // the dynamic loader's, before the program began
      EXPECT_EQ(status, 124) << "neither loaded, stopped for memory nor started";
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit left memory short at start";
}

// The stop comes before the menu: the report is all the screen shows, and
// once the terminal is given back one line below it says what failed; the
// shell's prompt comes after. Nothing is written through velmora.out, and
// a FIFO does not keep the start waiting for a reader.
struct RefusedLog {
  const char* description;
  void (*prepare)(const std::filesystem::path& log);
  const char* said;
};

void PrintTo(const RefusedLog& log, std::ostream* out) { *out << log.description; }

constexpr const char* TheUsersText = "a file of the user's\r\n";

class VelmoraRefusedLog : public ::testing::TestWithParam<RefusedLog> {};

TEST_P(VelmoraRefusedLog, StopsWithRuntimeError5AndSaysWhy) {
  ShellRun run;
  std::filesystem::path log = run.directory() / "velmora.out";
  std::filesystem::path usersFile = run.directory() / "mine.txt";
  std::ofstream(usersFile, std::ios::binary) << TheUsersText;
  GetParam().prepare(log);
  if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[2] == "$"; }, "the prompt below the reason"));
  TmuxSession::Rows screen = run.session().Screen();
  EXPECT_TRUE(testing_support::IsStopReport(screen[0], 5)) << Describe(screen);
  EXPECT_EQ(screen[1], std::string("velmora: ") + GetParam().said) << Describe(screen);
  for (std::size_t row = 3; row < screen.size(); ++row) EXPECT_EQ(screen[row], "") << Describe(screen);
  EXPECT_TRUE(run.EndedWith(5));
  EXPECT_EQ(std::filesystem::file_size(usersFile), std::strlen(TheUsersText));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, VelmoraRefusedLog,
    ::testing::Values(
        RefusedLog{"ADirectory",
                   [](const std::filesystem::path& log) { std::filesystem::create_directory(log); },
                   "velmora.out is a directory, not a file"},
        RefusedLog{"AFifo", [](const std::filesystem::path& log) { mkfifo(log.c_str(), 0666); },
                   "velmora.out is a FIFO, not a file"},
        RefusedLog{"ALinkToADevice",
                   [](const std::filesystem::path& log) {
                     std::filesystem::create_symlink("/dev/zero", log);
                   },
                   "velmora.out is a device, not a file"},
        // Planted by another user in a folder both may write, aimed at a
        // file of the user's.
        RefusedLog{"AnotherUsersLink",
                   [](const std::filesystem::path& log) {
                     if (geteuid() != 0) GTEST_SKIP() << "only root can give a link away";
                     std::filesystem::create_symlink("mine.txt", log);
                     ASSERT_EQ(lchown(log.c_str(), 65534, 65534), 0);
                   },
                   "velmora.out is a symbolic link owned by another user, not a file"}),
    [](const ::testing::TestParamInfo<RefusedLog>& log) { return log.param.description; });

struct Ending {
  const char* name;
  const char* key;  // typed at the terminal, or nothing for a signal sent to it
  int signalNumber;
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class VelmoraEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(VelmoraEnding, GivesTheTerminalBackAndEndsWithTheSignalsStatus) {
  Ending ending = GetParam();
  ShellRun run;
  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(ShowsMainMenuNow, "the main menu"));
  if (ending.key != nullptr) {
    run.session().Press(ending.key);
  } else {
    run.session().Signal(ending.signalNumber);
  }
  EXPECT_TRUE(run.EndedWith(ending.status));
  EXPECT_TRUE(run.session().WaitForText("6---STOP!")) << "the last screen did not stay";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, VelmoraEnding,
    ::testing::Values(Ending{"CtrlC", "C-c", SIGINT, 130}, Ending{"CtrlBackslash", "C-\\", SIGQUIT, 131},
                      Ending{"Terminate", nullptr, SIGTERM, 143},
                      Ending{"HangUp", nullptr, SIGHUP, 129}),
    [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

TEST(VelmoraSuspend, CtrlZGivesTheTerminalBackAndFgDrawsTheMenuAgainAndBracketsPastes) {
  ShellRun run;
  run.Start(ProgramPath("velmora"));
  ASSERT_TRUE(run.session().WaitUntil(ShowsMainMenuNow, "the main menu"));
  run.session().Press("C-z");
  ASSERT_TRUE(run.session().WaitForText("Stopped"));
  EXPECT_TRUE(run.EndedWith(128 + SIGTSTP));  // the shell's status for a stopped job
  run.session().TypeLine("fg");
  EXPECT_TRUE(run.session().WaitUntil(ShowsMainMenuNow, "the whole main menu again"));
  EXPECT_EQ(run.session().Cursor(), (TmuxSession::Position{65, 25}));
  // Pastes come bracketed again: a pasted 6 chooses nothing, and is refused.
  run.session().Paste("6");
  EXPECT_TRUE(run.session().WaitUntil(
      [&](const TmuxSession::Rows&) { return run.session().BellRang(); }, "the refusal's bell"));
  EXPECT_TRUE(run.session().WaitUntil(ShowsMainMenuNow, "the main menu still"));
  run.session().Type("6");
  EXPECT_TRUE(run.EndedWith(0));
}

// A pane made too small mid-run shows the notice in the screen's place, and
// no key acts on the screen nobody can see; grown again, the screen comes
// back whole as it was, and the editor goes on with the text typed before.
using VelmoraResize = testing_support::VelmoraTest;

TEST_F(VelmoraResize, ShrunkMidRunItWaitsAndGrownAgainItGoesOnWithNothingLost) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(testing_support::OpenVariableEditor(session(), 'a'));
  session().Type("12");
  ASSERT_TRUE(session().WaitForText("length of A=2"));
  TmuxSession::Rows before = session().Screen();
  testing_support::Style labelBefore =
      testing_support::StyleAt(session().ScreenWithColours(), 1, 14);

  session().Resize(60, 20);
  ASSERT_TRUE(session().WaitUntil(
      [](const TmuxSession::Rows& rows) {
        return ShowsNotice(rows, {"Needs 80x25; this tmux pane is 60x20. Make it larger, or",
                                  "press Esc to end."});
      },
      "the notice"));
  EXPECT_TRUE(testing_support::AllOnBlack(session().ScreenWithColouredBlanks(), 60, 20));
  EXPECT_FALSE(session().BellRang());
  session().Type("3");
  session().Press("Enter");
  EXPECT_TRUE(session().WaitUntil([&](const TmuxSession::Rows&) { return session().BellRang(); },
                                  "the refusal's bell"));

  session().Resize(80, 25);
  ASSERT_TRUE(session().WaitUntil([&](const TmuxSession::Rows& rows) { return rows == before; },
                                  "the editor as it was"));
  testing_support::Style labelAfter = testing_support::StyleAt(session().ScreenWithColours(), 1, 14);
  EXPECT_EQ(labelAfter.foreground, labelBefore.foreground);
  EXPECT_TRUE(testing_support::AllOnBlack(session().ScreenWithColouredBlanks(), 80, 25));
  session().Type("4");
  ASSERT_TRUE(session().WaitForText("length of A=3"));
  EXPECT_EQ(session().Screen()[13], "124");
  ASSERT_TRUE(testing_support::CloseEditor(session(), testing_support::VariableMenu, "Enter"));
  ASSERT_TRUE(testing_support::ReturnToMainMenu(session(), testing_support::VariableMenu.exit));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

}  // namespace
