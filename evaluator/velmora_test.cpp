#include "evaluator/velmora.h"

#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "console/scripted_terminal.h"
#include "tests/support/main_menu_layout.h"
#include "tests/support/short_memory.h"
#include "tests/support/start_stops.h"
#include "tests/support/stop_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"
#include "tests/support/traced_child.h"
#include "tests/support/unprivileged.h"

namespace {

using console::ScriptedTerminal;
using console::ToneKind;
using testing_support::MainMenuTexts;
using testing_support::MakeSocket;
using testing_support::PlacedText;
using ::testing::Each;
using ::testing::Field;

class MainMenuTest : public ::testing::Test {
 protected:
  // Runs velmora on the script until it ends; returns its exit status.
  int Run() {
    try {
      velmora::RunVelmora(console);
    } catch (const console::ProgramExit& exit) {
      stopReason = exit.reason;
      return exit.status;
    }
  }

  std::string Row(int row) const { return console.screen().Row(row); }
  std::uint8_t Colour(int column, int row) const {
    return console.screen().At(column, row).attribute;
  }

  testing_support::TemporaryCurrentDirectory directory;
  ScriptedTerminal terminal;
  console::Console console{terminal};
  std::string stopReason;  // what a stop said for standard error
};

TEST_F(MainMenuTest, ShowsEveryChoiceInPlaceAndWaitsBehindTheBlinkingPrompt) {
  terminal.Type("6");
  EXPECT_EQ(Run(), 0);
  const console::Screen& screen = terminal.ScreensAtKeys().at(0);
  int textCells = 0;
  for (const PlacedText& placed : MainMenuTexts) {
    std::string row = screen.Row(placed.row);
    EXPECT_EQ(row.substr(placed.column - 1, std::strlen(placed.text)), placed.text);
    for (const char* character = placed.text; *character != 0; ++character) {
      textCells += *character != ' ';
    }
  }
  int nonBlank = 0;
  for (int row = 1; row <= 25; ++row) {
    for (char character : screen.Row(row)) nonBlank += character != ' ';
  }
  EXPECT_EQ(nonBlank, textCells) << "nothing else is on the screen";
  EXPECT_EQ(screen.At(15, 1).attribute, 15);
  EXPECT_EQ(screen.At(28, 10).attribute, 7);
  EXPECT_EQ(screen.At(36, 15).attribute, 7);
  EXPECT_EQ(screen.At(15, 25).attribute, 142);
  EXPECT_EQ(screen.ScreenColumn(), 65);
  EXPECT_EQ(screen.ScreenRow(), 25);
}

// A terminal that opens too small: the "6" typed meanwhile chooses
// nothing; velmora begins, its log made and its menu up, once the
// terminal has grown.
TEST(VelmoraTooSmall, BeginsOnlyOnceTheTerminalHasGrown) {
  testing_support::TemporaryCurrentDirectory directory;
  ScriptedTerminal terminal({80, 24});
  terminal.Type("6").Resize(80, 25).Type("6");
  console::Console console{terminal};
  EXPECT_FALSE(std::filesystem::exists("velmora.out"));
  try {
    velmora::RunVelmora(console);
    ADD_FAILURE() << "velmora did not end";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_TRUE(std::filesystem::exists("velmora.out"));
  EXPECT_EQ(terminal.Tones(), (std::vector{console::ToneRecord{880, 15, ToneKind::Refusal, 1},
                                           console::ToneRecord{880, 20, ToneKind::Wait, 1}}));
  EXPECT_EQ(terminal.ScreensAtKeys().at(1).Row(10).substr(27, 24), "1---Set VARIABLE Values.");
}

TEST_F(MainMenuTest, OtherKeysRedrawTheMenuWithItsToneBeforeEachKey) {
  terminal.Type("0").Type("7").Type("9").Type("x").Type("\r").Type("6");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(terminal.Tones().size(), 6u);
  for (std::size_t key = 0; key < 6; ++key) {
    EXPECT_EQ(terminal.Tones()[key], (console::ToneRecord{880, 20, ToneKind::Wait, key}));
  }
  for (const console::Screen& screen : terminal.ScreensAtKeys()) {
    EXPECT_EQ(screen.Row(10), terminal.ScreensAtKeys().front().Row(10));
    EXPECT_EQ(screen.ScreenColumn(), 65);
  }
}

TEST_F(MainMenuTest, APastedChoiceIsRefusedAndChoosesNothing) {
  terminal.Paste("6").Type("6");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(terminal.KeysRead(), 2u);
  EXPECT_EQ(terminal.Tones(), (std::vector<console::ToneRecord>{
                                  {880, 20, ToneKind::Wait, 0}, {880, 15, ToneKind::Refusal, 1}}));
}

TEST_F(MainMenuTest, AKeyWithoutACharacterIsReadAsTwoMenuKeys) {
  // Its 0 redraws the menu; the scan code 54 is then taken as the key "6".
  terminal.Press(54);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(terminal.Tones().size(), 2u);
  EXPECT_EQ(terminal.KeysRead(), 1u);
}

TEST_F(MainMenuTest, EveryCommandReturnsToARedrawnMenuAndItsTone) {
  terminal.Type("9");  // leaves the formula menu
  terminal.Type("1").Type("I").Type("2").Type("9").Type("6");
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(terminal.Tones(), Each(Field(&console::ToneRecord::kind, ToneKind::Wait)));
  EXPECT_EQ(Row(15).substr(35, 9), "6---STOP!");
}

TEST_F(MainMenuTest, SixFirstLeavesAnEmptyResultsLog) {
  terminal.Type("6");
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(std::filesystem::is_regular_file("velmora.out"));
  EXPECT_EQ(std::filesystem::file_size("velmora.out"), 0u);
}

TEST_F(MainMenuTest, EveryRunEmptiesTheResultsLog) {
  std::ofstream("velmora.out") << "Formula #1, Formula :=A\r\n";
  terminal.Type("6");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(std::filesystem::file_size("velmora.out"), 0u);
}

// A run holds its log for as long as it lasts: a second run in the folder
// stops before it empties anything, with what a refused log gives; once
// the first has ended, the next start empties the log as always.
TEST_F(MainMenuTest, ALogAnotherRunHoldsIsLeftAsItIs) {
  const std::string record = "Formula #1, Formula :=A\r\n";
  auto first = std::make_unique<velmora::ProgramState>();
  velmora::StartUp(console, *first);
  std::ofstream("velmora.out", std::ios::binary) << record;

  EXPECT_EQ(Run(), 5);
  EXPECT_TRUE(testing_support::IsStopReport(Row(1), 5)) << Row(1);
  // The holder is this test program, in the place of the other velmora.
  EXPECT_EQ(stopReason,
            "velmora.out is in use by another program (pid " + std::to_string(getpid()) + ")");
  EXPECT_TRUE(terminal.Tones().empty()) << "the menu was never shown";
  EXPECT_EQ(std::filesystem::file_size("velmora.out"), record.size());

  first.reset();  // the first run ends
  velmora::ProgramState next;
  velmora::StartUp(console, next);
  EXPECT_EQ(std::filesystem::file_size("velmora.out"), 0u);
}

// What velmora.out may not be: each stops the program before the menu, as
// a log that cannot be created does, and says why.
struct RefusedLog {
  const char* description;
  void (*prepare)();
  const char* reason;
};

void PrintTo(const RefusedLog& log, std::ostream* out) { *out << log.description; }

class RefusedLogTest : public MainMenuTest, public ::testing::WithParamInterface<RefusedLog> {};

TEST_P(RefusedLogTest, StopsBeforeTheMenuAndSaysWhy) {
  GetParam().prepare();
  std::filesystem::file_status before = std::filesystem::symlink_status("velmora.out");
  EXPECT_EQ(Run(), 5);
  EXPECT_TRUE(testing_support::IsStopReport(Row(1), 5)) << Row(1);
  EXPECT_EQ(stopReason, GetParam().reason);
  EXPECT_TRUE(terminal.Tones().empty()) << "the menu was never shown";
  EXPECT_EQ(std::filesystem::symlink_status("velmora.out").type(), before.type());
}

INSTANTIATE_TEST_SUITE_P(
    Logs, RefusedLogTest,
    ::testing::Values(
        RefusedLog{"ADirectory", [] { std::filesystem::create_directory("velmora.out"); },
                   "velmora.out is a directory, not a file"},
        RefusedLog{"AFifo", [] { mkfifo("velmora.out", 0666); },
                   "velmora.out is a FIFO, not a file"},
        RefusedLog{"ASocket", [] { MakeSocket("velmora.out"); },
                   "velmora.out is a socket, not a file"},
        RefusedLog{"ALinkToADevice",
                   [] { std::filesystem::create_symlink("/dev/zero", "velmora.out"); },
                   "velmora.out is a device, not a file"},
        RefusedLog{"ALoopOfLinks",
                   [] {
                     std::filesystem::create_symlink("loop", "velmora.out");
                     std::filesystem::create_symlink("velmora.out", "loop");
                   },
                   "cannot create velmora.out: Too many levels of symbolic links"}),
    [](const ::testing::TestParamInfo<RefusedLog>& log) { return log.param.description; });

// Something put in the log's place between the start's look at the name
// and its open, by another program (stopped here at the very open): the
// start stops before the menu and says why, and whatever took the place is
// left as it was, neither emptied nor written.
struct ChangedAtOpen {
  const char* description;
  bool logBefore;  // velmora.out is an earlier run's log when it is looked at
  bool fifo;       // what takes its place: a FIFO with a reader, else a file
  const char* reason;
};

void PrintTo(const ChangedAtOpen& change, std::ostream* out) { *out << change.description; }

class ChangedAtOpenTest : public MainMenuTest,
                          public ::testing::WithParamInterface<ChangedAtOpen> {};

TEST_P(ChangedAtOpenTest, StopsTheStartAndLeavesWhatTookThePlace) {
  const ChangedAtOpen& change = GetParam();
  const std::string otherRecords = "another program's lines\r\n";
  if (change.logBefore) testing_support::WriteBytes("velmora.out", "Formula #1, Formula :=A\r\n");
  int reader = -1;
  if (change.fifo) {
    ASSERT_EQ(mkfifo("other", 0600), 0);
    reader = open("other", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  } else {
    testing_support::WriteBytes("other", otherRecords);
  }
  auto atTheOpen = [](const testing_support::SystemCallEntry& call) {
    return call.number == SYS_openat && call.TextAt(call.arguments[1]) == "velmora.out";
  };
  auto putInPlace = [] { std::filesystem::rename("other", "velmora.out"); };
  testing_support::TracedRun run = testing_support::RunActingAtCall(
      atTheOpen, putInPlace, [&] { return testing_support::StartStopsWith(5, change.reason); });
  EXPECT_TRUE(run.acted) << "the start never opened velmora.out";
  EXPECT_EQ(run.status, 0) << "the start went on, or stopped otherwise";
  if (change.fifo) {
    EXPECT_TRUE(std::filesystem::is_fifo("velmora.out"));
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written to the FIFO";
    close(reader);
  } else {
    EXPECT_EQ(testing_support::ReadBytes("velmora.out"), otherRecords);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedAtOpenTest,
    ::testing::Values(ChangedAtOpen{"AFileRenamedOverTheLog", true, false,
                                    "velmora.out was replaced while it was opened"},
                      ChangedAtOpen{"AFifoWhereNoLogWas", false, true,
                                    "velmora.out is a FIFO, not a file"}),
    [](const ::testing::TestParamInfo<ChangedAtOpen>& change) {
      return change.param.description;
    });

// A user whose last key comes just as memory runs short.
class ShortOfMemoryAtTheLastKey : public ScriptedTerminal {
 public:
  std::optional<console::KeyPress> ReadKey(const console::Screen& screen) override {
    std::optional<console::KeyPress> key = ScriptedTerminal::ReadKey(screen);
    if (KeysLeft() == 0) memory.Start();
    return key;
  }

  testing_support::ShortMemory memory{16 * 1024};
};

// Memory runs short as formula 1 is chosen for evaluation: its 255 operands
// would take as many entries of the text stack, twice over. The program
// stops with run-time error 203 and says why, as it does when memory is
// short at start, and no key is asked for again.
TEST_F(MainMenuTest, MemoryThatRunsOutInAnEvaluationStopsWithRuntimeError203) {
  if (testing_support::AllocationsCannotFail) GTEST_SKIP() << "allocations end the program instead";
  std::string values;
  for (int variable = 0; variable < 8; ++variable) values += "?\r\n";
  testing_support::WriteBytes("values.txt", values + std::string(255, 'A') + "\r\n");
  int stopped = testing_support::RunInChild([] { return true; }, [] {
    ShortOfMemoryAtTheLastKey user;
    user.Type("3").Type("values.txt\r").Type("5").Type("1");
    console::Console shortConsole(user);
    std::string outcome = "went on";
    try {
      velmora::RunVelmora(shortConsole);
    } catch (const console::ProgramExit& exit) {
      outcome = std::to_string(exit.status) + " " + exit.reason;
    } catch (const console::ScriptExhausted&) {
      outcome = "asked for another key";
    }
    user.memory.Restore();
    std::fprintf(stderr, "stopped: %s\n", outcome.c_str());
    // The report stands below the question, where the stages would have begun.
    return outcome == "203 out of memory" &&
                   testing_support::IsStopReport(shortConsole.screen().Row(9), 203)
               ? 0
               : 1;
  });
  EXPECT_EQ(stopped, 0);
}

TEST_F(MainMenuTest, AReadOnlyDirectoryStopsBeforeTheMenu) {
  ASSERT_EQ(chmod(".", 0555), 0);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(Row(1).substr(0, 17), "Runtime error 005");
  EXPECT_EQ(stopReason, "cannot create velmora.out: Permission denied");
  EXPECT_FALSE(std::filesystem::exists("velmora.out"));
}

// A link of one's own is followed: the file it names is the log, emptied
// at start, and /dev/null takes the records away unchanged.
TEST_F(MainMenuTest, AnOwnLinkIsFollowed) {
  std::ofstream("earlier.txt") << "a record of an earlier run\r\n";
  std::filesystem::create_symlink("earlier.txt", "velmora.out");
  terminal.Type("6");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("velmora.out")));
  EXPECT_EQ(std::filesystem::file_size("earlier.txt"), 0u);
}

TEST_F(MainMenuTest, AnOwnLinkToTheNullDeviceIsFollowed) {
  std::filesystem::create_symlink("/dev/null", "velmora.out");
  terminal.Type("6");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("velmora.out")));
}

// A log made at start takes the permissions the umask leaves, as any file
// a program makes for its user.
TEST_F(MainMenuTest, ANewLogTakesThePermissionsTheUmaskLeaves) {
  for (mode_t mask : {027, 0}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove("velmora.out");
    mode_t previous = umask(mask);
    terminal.Type("6");
    EXPECT_EQ(Run(), 0);
    umask(previous);
    EXPECT_EQ(std::filesystem::status("velmora.out").permissions(),
              std::filesystem::perms(0666 & ~mask));
  }
}

}  // namespace
