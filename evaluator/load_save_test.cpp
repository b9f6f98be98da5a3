#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/scripted_terminal.h"
#include "evaluator/load_save.h"
#include "evaluator/saved_values.h"
#include "evaluator/velmora.h"
#include "tests/support/interrupting_signal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"
#include "tests/support/traced_child.h"

namespace {

namespace fs = std::filesystem;
using console::ScriptedTerminal;
using console::ToneKind;
using testing_support::FileSizeLimit;
using testing_support::MakeSocket;
using testing_support::NamesIn;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

using Items = std::array<std::string, 16>;  // A to H, then formulas 1 to 8

std::string CrLfLines(const Items& items) {
  std::string lines;
  for (const std::string& item : items) lines += item + "\r\n";
  return lines;
}

// Reads what arrives on `descriptor` until `wanted` bytes have come or a
// few seconds have passed without more.
std::string ReadArrived(int descriptor, std::size_t wanted) {
  std::string arrived;
  char buffer[4096];
  while (arrived.size() < wanted) {
    pollfd ready{descriptor, POLLIN, 0};
    // The five seconds apply to each wait, not to the whole. A timeout, a closed other end (count
    // 0) or an error (-1) ends the loop with what has come so far. One read may bring more than
    // was wanted, so surplus bytes show up in the caller's comparison.
    if (poll(&ready, 1, 5000) <= 0) break;
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count <= 0) break;
    arrived.append(buffer, static_cast<std::size_t>(count));
  }
  return arrived;
}

// A pseudo-terminal: what the program opens by its name is a terminal, and
// what is written to it can be read back here.
class PseudoTerminal {
 public:
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  // The other end can be opened by its name only after grantpt and unlockpt.
  PseudoTerminal() : controller_(posix_openpt(O_RDWR | O_NOCTTY)) {
    grantpt(controller_);
    unlockpt(controller_);
  }
  ~PseudoTerminal() { close(controller_); }
  // A copy would close the same descriptor a second time.
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // ptsname returns a pointer to a buffer that a later call may overwrite, so the name is copied
  // at once.
  std::string Name() const { return ptsname(controller_); }
  int controller() const { return controller_; }

 private:
  int controller_;
};

class SavedValuesTest : public ::testing::Test {
 protected:
  SavedValuesTest() {
    // The members below are built before this body runs, so the current directory is already the
    // temporary one when the program starts up.
    velmora::StartUp(console, state);
    velmora::ShowMainMenu(console);  // leaves the blinking yellow the commands write in
  }

  void Load(const std::string& name) {
    terminal.Type(name + "\r");
    velmora::LoadValues(console, state);
  }
  void Save(const std::string& name) {
    terminal.Type(name + "\r");
    velmora::SaveValues(console, state);
  }

  // Puts the values in file order, variables first and formulas after them, so that they compare
  // directly with the lines of a file.
  Items Current() const {
    Items items;
    for (int index = 0; index < 8; ++index) {
      items[index] = std::string(state.Variables[index].view());
      items[index + 8] = std::string(state.Formulas[index].view());
    }
    return items;
  }
  void Set(const Items& items) {
    for (int index = 0; index < 8; ++index) {
      state.Variables[index].assign(items[index]);
      state.Formulas[index].assign(items[index + 8]);
    }
  }

  std::string Row(int row) const { return console.screen().Row(row); }

  // The refusal of a load or a save: its message at column 1 of row 14 in
  // blinking yellow and the two-second tone, and the values as they were.
  void ExpectRefused(const std::string& message, const Items& before) {
    // The blank after the message shows that nothing else follows it.
    EXPECT_EQ(Row(14).substr(0, message.size() + 1), message + " ");
    // 142 is 128 for blinking plus 14 for yellow on black.
    EXPECT_EQ(console.screen().At(1, 14).attribute, 142);
    // An ASSERT, because the next lines index the first tone. Exactly one is expected, so this
    // helper suits a test with a single refusal.
    ASSERT_EQ(terminal.Tones().size(), 1u);
    EXPECT_EQ(terminal.Tones()[0].hertz, 370);
    EXPECT_EQ(terminal.Tones()[0].milliseconds, 2000);
    EXPECT_EQ(terminal.Tones()[0].kind, ToneKind::Refusal);
    EXPECT_EQ(Current(), before);
  }

  // The order of these members matters: the directory is changed before anything else is built and
  // given back last, and console is built from terminal, which therefore has to come before it.
  testing_support::TemporaryCurrentDirectory directory;
  ScriptedTerminal terminal;
  console::Console console{terminal};
  velmora::ProgramState state;
};

// The values after start-up, and so what a refused command must still find: eight variables, then
// eight formulas.
const Items StartValues = {"?",   "?",   "?",   "?",   "?",   "?",   "?",   "?",
                           "???", "???", "???", "???", "???", "???", "???", "???"};

TEST_F(SavedValuesTest, TheNamePromptsAreInTheMainMenuColour) {
  Save("values.txt");
  EXPECT_EQ(Row(13).substr(0, 34), "Name of file to output>values.txt ");
  EXPECT_EQ(console.screen().At(1, 13).attribute, 142);
  // The save prompt has 23 characters, so column 24 holds the first letter of the name. The load
  // prompt has 21, which makes it column 22 below.
  EXPECT_EQ(console.screen().At(24, 13).attribute, 142) << "the echoed name";
  Load("values.txt");
  EXPECT_EQ(Row(13).substr(0, 32), "Name of file to load>values.txt ");
  EXPECT_EQ(console.screen().At(22, 13).attribute, 142);
  EXPECT_EQ(Row(14), std::string(80, ' ')) << "no message, no confirmation";
  EXPECT_TRUE(terminal.Tones().empty());
}

TEST_F(SavedValuesTest, SavesSixteenCrLfLinesAndNoOtherFile) {
  Save("values.txt");
  EXPECT_EQ(ReadBytes("values.txt"), CrLfLines(StartValues));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(".")) files.push_back(entry.path().filename());
  // A directory lists its entries in no fixed order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{"values.txt", "velmora.out"}));
}

TEST_F(SavedValuesTest, SaveThenLoadGivesBackEveryTextUnchanged) {
  // Mixes empty texts, texts of the full 255 characters and bytes above 127. The literal "\xAB"
  // stands apart from "c!" because c is a hexadecimal digit and would be taken into the escape.
  const Items saved = {"",
                       std::string(255, '9'),
                       "-12.5",
                       ".25",
                       "+0",
                       "?",
                       "1234567890",
                       "-",
                       "A+B*a",
                       "",
                       "(a+b)\xFD\xAB",
                       std::string(255, '\xFD'),
                       "\xAB" "c!",
                       "h/g-f",
                       "???",
                       "E"};
  Set(saved);
  Save("round trip");
  // Without this reset the test would pass even if the load did nothing.
  Set(StartValues);
  Load("round trip");
  EXPECT_EQ(Current(), saved);
  EXPECT_EQ(ReadBytes("round trip"), CrLfLines(saved));
}

struct LoadCase {
  const char* description;
  std::string bytes;
  // Items a case does not list are empty strings, as the rest of an array initialised with fewer
  // values is.
  Items loaded;
  friend void PrintTo(const LoadCase& file, std::ostream* out) { *out << file.description; }
};

class LoadFileTest : public SavedValuesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFileTest, SplitsTheFileIntoTheSixteenItems) {
  WriteBytes("in.txt", GetParam().bytes);
  Load("in.txt");
  EXPECT_EQ(Current(), GetParam().loaded);
  EXPECT_TRUE(terminal.Tones().empty());
}

// Each line holds its own number, counted from 1, so a loaded item tells which line it came from.
std::string Lines(int count, const char* end) {
  std::string bytes;
  for (int line = 1; line <= count; ++line) bytes += std::to_string(line) + end;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFileTest,
    ::testing::Values(
        LoadCase{"TenLinesEmptyTheLastSixFormulas", Lines(10, "\r\n"),
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        LoadCase{"LineFeedsAloneEndLines", Lines(16, "\n"),
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                  "15", "16"}},
        LoadCase{"CarriageReturnsAloneEndLines", "1\r2\r\r4",
                 {"1", "2", "", "4"}},
        LoadCase{"CrLfIsOneLineEndAndLfCrIsTwo", "1\r\n\n3\n\r5",
                 {"1", "", "3", "", "5"}},
        LoadCase{"ALineFeedAfterTheNextByteIsALineEndOfItsOwn", "1\r2\n3", {"1", "2", "3"}},
        LoadCase{"ALongLineKeepsIts255FirstCharacters",
                 std::string(255, 'x') + std::string(45, 'y') + "\r\nnext\r\n",
                 {std::string(255, 'x'), "next"}},
        LoadCase{"CtrlZEndsTheText", "1\r\n2\x1a" "3\r\n4\r\n",
                 {"1", "2"}},
        LoadCase{"AnyOtherBytesAreKept", std::string("a\0\t\b\x7f\xFF\xFD z", 10) + "\r\n",
                 {std::string("a\0\t\b\x7f\xFF\xFD z", 10)}},
        LoadCase{"LinesAfterTheSixteenthAreIgnored", Lines(18, "\r\n"),
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                  "15", "16"}},
        LoadCase{"AnEmptyFileEmptiesEverything", "", {}},
        LoadCase{"SixteenLinesLoadFromAFileThatGoesOnPastTheLimit",
                 Lines(16, "\r\n") + std::string(2 * velmora::SavedFileLimit, 'x'),
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                  "15", "16"}}),
    [](const ::testing::TestParamInfo<LoadCase>& file) { return file.param.description; });

// A device is not refused as such. This one reports its end at once, which parses like a file of
// no bytes and empties every item.
TEST_F(SavedValuesTest, TheNullDeviceLoadsAsAnEmptyFile) {
  Load("/dev/null");
  EXPECT_EQ(Current(), Items{});
  EXPECT_TRUE(terminal.Tones().empty());
}

struct FailedLoad {
  const char* description;
  // A plain function pointer, which a lambda without captures converts to. It runs inside the
  // test, when the temporary directory is already the current one.
  void (*prepare)();
  const char* name;
  const char* refusal;  // what ReadSavedFile says, for the screenless run
  friend void PrintTo(const FailedLoad& load, std::ostream* out) { *out << load.description; }
};

// Spells out SavedFileLimit, 1024 * 1024 bytes, so this text has to change together with it.
constexpr const char* TooLong = "its sixteen lines go on past 1048576 bytes";

class FailedLoadTest : public SavedValuesTest, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedLoadTest, ChangesNothingAndSaysTheFileDoesNotExist) {
  GetParam().prepare();
  Load(GetParam().name);
  ExpectRefused("FILE DOES NOT EXIST!", StartValues);
  // The screen shows the same message whatever the reason, so the reason is checked by reading the
  // same name again without the screen.
  velmora::SavedFileRead read = velmora::ReadSavedFile(GetParam().name);
  EXPECT_FALSE(read.items);
  EXPECT_EQ(read.refusal, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedLoadTest,
    ::testing::Values(
        FailedLoad{"NoSuchFile", [] {}, "missing.txt", "No such file or directory"},
        FailedLoad{"NoSuchDirectory", [] {}, "missing/values.txt", "No such file or directory"},
        FailedLoad{"ADirectory", [] { fs::create_directory("values"); }, "values", "a directory"},
        FailedLoad{"AnUnreadableFile",
                   [] {
                     WriteBytes("secret.txt", Lines(16, "\r\n"));
                     // Leaves write permission alone. Root is not held back by these bits, so the
                     // case needs an ordinary user.
                     chmod("secret.txt", 0200);
                   },
                   "secret.txt", "Permission denied"},
        // Nothing may keep a load waiting or reading for ever.
        FailedLoad{"AFifoNobodyWritesTo", [] { mkfifo("pipe", 0666); }, "pipe", "a FIFO"},
        FailedLoad{"ASocket", [] { MakeSocket("socket"); }, "socket", "No such device or address"},
        FailedLoad{"TheEndlessZeroDevice", [] {}, "/dev/zero", TooLong},
        FailedLoad{"ALinkToTheZeroDevice", [] { fs::create_symlink("/dev/zero", "zero"); }, "zero", TooLong},
        FailedLoad{"AFileWithoutALineEndWithinTheLimit",
                   [] { WriteBytes("long.txt", std::string(velmora::SavedFileLimit + 1, '7')); },
                   "long.txt", TooLong},
        FailedLoad{"FifteenLinesAndThenTooMuch",
                   [] {
                     // The first fifteen lines take 9 * 3 + 6 * 4 = 51 bytes. The sixteenth starts
                     // within the limit but does not end there.
                     WriteBytes("long.txt", Lines(15, "\r\n") +
                                                std::string(velmora::SavedFileLimit, '7'));
                   },
                   "long.txt", TooLong}),
    [](const ::testing::TestParamInfo<FailedLoad>& load) { return load.param.description; });

// Nothing is typed on this terminal, so a load that read from it would hang instead of failing.
TEST_F(SavedValuesTest, ATerminalIsNotWaitedOn) {
  PseudoTerminal pseudoTerminal;
  Load(pseudoTerminal.Name());
  ExpectRefused("FILE DOES NOT EXIST!", StartValues);
  EXPECT_EQ(velmora::ReadSavedFile(pseudoTerminal.Name()).refusal, "a terminal");
}

TEST_F(SavedValuesTest, ASaveIntoAMissingDirectoryIsRefused) {
  Save("missing/values.txt");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_FALSE(fs::exists("missing"));
}

// As `echo x > file` may: the file is written in place.
TEST_F(SavedValuesTest, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  fs::create_directory("shelf");
  WriteBytes("shelf/values.txt", "old\r\n");
  chmod("shelf/values.txt", 0666);  // the file itself may be written
  // Without write permission on the directory no file can be created or renamed in it, which rules
  // out putting a new file in the old one's place.
  chmod("shelf", 0555);
  Save("shelf/values.txt");
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(ReadBytes("shelf/values.txt"), CrLfLines(StartValues));
  EXPECT_EQ(NamesIn("shelf"), std::vector<std::string>{"values.txt"});
  EXPECT_EQ(fs::status("shelf/values.txt").permissions(), fs::perms(0666));
}

TEST_F(SavedValuesTest, AHardLinkedFileIsWrittenInPlaceAndKeepsItsLinks) {
  WriteBytes("values.txt", "old\r\n");
  fs::create_hard_link("values.txt", "other name.txt");
  Save("values.txt");
  EXPECT_TRUE(terminal.Tones().empty());
  // Read through the other name on purpose: a new file put under values.txt would have left the
  // old bytes here.
  EXPECT_EQ(ReadBytes("other name.txt"), CrLfLines(StartValues));
  EXPECT_EQ(fs::hard_link_count("values.txt"), 2u);
  EXPECT_TRUE(fs::equivalent("values.txt", "other name.txt"));
  EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"other name.txt", "values.txt", "velmora.out"}));
}

// Files written in place that cannot take all sixteen lines get their old
// bytes back, whether the limit that stopped the write lies within the old
// text or beyond it.
struct InPlaceFailure {
  const char* description;
  std::string old;
  bool readOnlyFolder;  // else a second hard link keeps the file in place
};

void PrintTo(const InPlaceFailure& failure, std::ostream* out) { *out << failure.description; }

class InPlaceFailureTest : public SavedValuesTest,
                           public ::testing::WithParamInterface<InPlaceFailure> {};

TEST_P(InPlaceFailureTest, GivesTheOldBytesBack) {
  fs::create_directory("shelf");
  WriteBytes("shelf/values.txt", GetParam().old);
  if (GetParam().readOnlyFolder) {
    chmod("shelf", 0555);
  } else {
    fs::create_hard_link("shelf/values.txt", "shelf/link.txt");
  }
  {
    // The lines of StartValues take 8 * 3 + 8 * 5 = 64 bytes, so the write stops part way at 20.
    // The old bytes have to be given back while the limit still holds; it ends with this block,
    // before the files are read again.
    FileSizeLimit limit(20);
    Save("shelf/values.txt");
  }
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(ReadBytes("shelf/values.txt"), GetParam().old);
  // A read-only folder can take no new file, so stray names are looked for only in the other case.
  if (!GetParam().readOnlyFolder) {
    EXPECT_EQ(ReadBytes("shelf/link.txt"), GetParam().old);
    EXPECT_EQ(NamesIn("shelf"), (std::vector<std::string>{"link.txt", "values.txt"}));
  }
}

// An old text of 5 bytes lies within the limit, so the file may have grown and has to be shortened
// again. One of 102 bytes reaches past it, and what lies beyond byte 20 could not be written a
// second time, so it must not be cut off before the write has succeeded.
INSTANTIATE_TEST_SUITE_P(
    Files, InPlaceFailureTest,
    ::testing::Values(InPlaceFailure{"ALinkedFileShorterThanTheLimit", "old\r\n", false},
                      InPlaceFailure{"ALinkedFileLongerThanTheLimit",
                                     std::string(50, 'a') + "\r\n" + std::string(50, 'b'), false},
                      InPlaceFailure{"AFileInAReadOnlyFolder", "old\r\n", true}),
    [](const ::testing::TestParamInfo<InPlaceFailure>& failure) {
      return failure.param.description;
    });

// A file written in place keeps its old bytes to give back should the
// write fail; one the user may write but not read could not be given
// back, so it is not written over.
TEST_F(SavedValuesTest, AFileThatCannotBeReadIsNotWrittenInPlace) {
  fs::create_directory("shelf");
  WriteBytes("shelf/values.txt", "old\r\n");
  chmod("shelf/values.txt", 0222);
  chmod("shelf", 0555);  // no new file beside it: only in place would do
  Save("shelf/values.txt");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  // The test itself has to read the file again.
  chmod("shelf/values.txt", 0644);
  EXPECT_EQ(ReadBytes("shelf/values.txt"), "old\r\n");
}

TEST_F(SavedValuesTest, AReadOnlyFileIsNotReplaced) {
  WriteBytes("values.txt", "old\r\n");
  // The directory would let a new file take this one's place, so the save has to respect the
  // permissions of the file itself.
  chmod("values.txt", 0444);
  Save("values.txt");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(ReadBytes("values.txt"), "old\r\n");
  // The two are values.txt and velmora.out, so no new file was left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(SavedValuesTest, AFailedWriteLeavesTheOldFileIntact) {
  // With one name in a writable directory the lines go to a new file first, and the old one is not
  // touched until that is whole.
  WriteBytes("values.txt", "old\r\n");
  {
    FileSizeLimit limit(20);  // the sixteen lines cannot be written
    Save("values.txt");
  }
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(ReadBytes("values.txt"), "old\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2)
      << "the new file is removed";
}

TEST_F(SavedValuesTest, AFullDiskIsRefused) {
  // This device can be opened, but a write to it fails as on a disk without space.
  Save("/dev/full");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(terminal.Redraws(), 1u) << "a device may have shown a part of the lines";
}

TEST_F(SavedValuesTest, TheNullDeviceTakesTheLinesAndTheScreenIsRedrawn) {
  Save("/dev/null");
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(terminal.Redraws(), 1u);
}

// Saving to a terminal (/dev/tty) writes the lines over what the program
// shows, so the whole screen is drawn again.
TEST_F(SavedValuesTest, ATerminalGetsTheLinesAndTheScreenIsRedrawn) {
  PseudoTerminal pseudoTerminal;
  std::string lines = CrLfLines(StartValues);
  Save(pseudoTerminal.Name());
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(terminal.Redraws(), 1u);
  std::string arrived = ReadArrived(pseudoTerminal.controller(), lines.size());
  std::erase(arrived, '\r');  // the terminal may add its own before each line feed
  std::erase(lines, '\r');
  EXPECT_EQ(arrived, lines);
}

TEST_F(SavedValuesTest, AFifoWithAReaderGetsTheLines) {
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  // Opened without O_NONBLOCK, this would wait for a writer. The reader has to be there before the
  // save, since a FIFO nobody reads is refused.
  int reader = open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Save("pipe");
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(ReadArrived(reader, CrLfLines(StartValues).size()), CrLfLines(StartValues));
  // A FIFO does not show its bytes on the program's screen, so nothing has to be drawn again.
  EXPECT_EQ(terminal.Redraws(), 0u);
  close(reader);
}

// A FIFO whose reader is behind: its pipe is full when the save comes.
class FullFifoTest : public SavedValuesTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    reader = open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Non-blocking, so that a write to the full pipe fails and ends the loop below instead of
    // waiting.
    int writer = open("pipe", O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    fcntl(writer, F_SETPIPE_SZ, 4096);  // a small pipe fills at once
    // Blocks first and then single bytes, because a block that does not fit whole is turned away
    // even if there is still room for a few bytes. On Linux a write of up to 4096 bytes to a pipe
    // goes in whole or not at all, so each success adds exactly one chunk to filled.
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
      const std::string bytes(chunk, 'x');
      while (write(writer, bytes.data(), bytes.size()) > 0) filled += bytes;
    }
    // The bytes stay in the pipe because reader still holds it open.
    close(writer);
  }
  void TearDown() override { close(reader); }

  int reader = -1;
  std::string filled;  // what the pipe holds before the save
};

// The save waits for the reader to make room, and the lines follow what
// was there.
TEST_F(FullFifoTest, GetsTheLinesOnceItsReaderReads) {
  std::string arrived;
  // Reading needs a thread of its own, since the save waits in this one until there is room. The
  // delay lets the save meet the full pipe first, and arrived is looked at only after join.
  std::thread slowReader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // busy a while, then reads
    arrived = ReadArrived(reader, filled.size() + CrLfLines(StartValues).size());
  });
  Save("pipe");
  slowReader.join();
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(arrived, filled + CrLfLines(StartValues));
}

// A reader that never reads cannot hold the save for ever: it is refused,
// and none of its lines has gone into the pipe.
TEST_F(FullFifoTest, IsRefusedWhenItsReaderNeverReads) {
  Save("pipe");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  // Asks for one byte more than the pipe held, so that even a single byte from the save would be
  // seen.
  EXPECT_EQ(ReadArrived(reader, filled.size() + 1), filled);
}

// What would keep the save waiting, or is no file at all, is refused at
// once and stays as it was.
struct RefusedSave {
  const char* description;
  void (*prepare)();
  // What the name must still stand for afterwards; a save that put a regular file there would
  // change it.
  fs::file_type type;
};

void PrintTo(const RefusedSave& save, std::ostream* out) { *out << save.description; }

class RefusedSaveTest : public SavedValuesTest, public ::testing::WithParamInterface<RefusedSave> {};

TEST_P(RefusedSaveTest, ChangesNothing) {
  GetParam().prepare();
  Save("values");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(fs::symlink_status("values").type(), GetParam().type);
  EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"values", "velmora.out"}));
  EXPECT_EQ(terminal.Redraws(), 0u) << "no device could have shown a line";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedSaveTest,
    ::testing::Values(RefusedSave{"AFifoNobodyReads", [] { mkfifo("values", 0666); },
                                  fs::file_type::fifo},
                      RefusedSave{"ASocket", [] { MakeSocket("values"); }, fs::file_type::socket}),
    [](const ::testing::TestParamInfo<RefusedSave>& save) { return save.param.description; });

TEST_F(SavedValuesTest, ADirectoryOfTheNameIsNotReplaced) {
  fs::create_directory("values");
  Save("values");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_TRUE(fs::is_directory("values"));
  EXPECT_EQ(terminal.Redraws(), 0u) << "no device could have shown a line";
}

TEST_F(SavedValuesTest, AnOverwrittenFileKeepsItsPermissions) {
  WriteBytes("values.txt", "old\r\n");
  // Under the common umask of 022 a new file would get 0644, so finding 0640 afterwards shows that
  // the old mode was carried over.
  chmod("values.txt", 0640);
  Save("values.txt");
  EXPECT_EQ(ReadBytes("values.txt"), CrLfLines(StartValues));
  EXPECT_EQ(fs::status("values.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(NamesIn("."), (std::vector<std::string>{"values.txt", "velmora.out"}));
}

// A file of one's own with one name is replaced by a new one only once the
// new one is whole: whoever reads the old file meanwhile reads all of it.
TEST_F(SavedValuesTest, AFileOfOnesOwnIsReplacedWhole) {
  WriteBytes("values.txt", "old\r\n");
  std::ifstream reader("values.txt", std::ios::binary);
  Save("values.txt");
  // The stream still refers to the file it opened. Had the save written into that file, the new
  // lines would appear here; instead the name now leads to another file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old\r\n");
  EXPECT_EQ(ReadBytes("values.txt"), CrLfLines(StartValues));
}

TEST_F(SavedValuesTest, ANewFileTakesThePermissionsTheUmaskLeaves) {
  for (mode_t mask : {027, 0}) {
    SCOPED_TRACE(mask);
    mode_t previous = umask(mask);
    Save("values.txt");
    umask(previous);
    EXPECT_EQ(fs::status("values.txt").permissions(), fs::perms(0666 & ~mask));
    fs::remove("values.txt");
  }
}

TEST_F(SavedValuesTest, ASaveThroughASymbolicLinkKeepsTheLink) {
  fs::create_directory("real");
  WriteBytes("real/values.txt", "old\r\n");
  fs::create_symlink("real/values.txt", "link.txt");
  fs::create_symlink("../link.txt", "real/second-link.txt");  // a chain, relative to its directory
  // The way leads from real/second-link.txt up to link.txt and on to real/values.txt. Taken from
  // the current directory instead, ../link.txt would point outside the temporary directory.
  Save("real/second-link.txt");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("link.txt")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("real/second-link.txt")));
  EXPECT_EQ(ReadBytes("real/values.txt"), CrLfLines(StartValues));

  // The target does not exist yet, so the save has to create it where the link points and not put
  // a file in the link's place.
  fs::create_symlink("new.txt", "dangling.txt");
  Save("dangling.txt");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status("dangling.txt")));
  EXPECT_EQ(ReadBytes("new.txt"), CrLfLines(StartValues));
}

TEST_F(SavedValuesTest, ALoopOfLinksIsRefused) {
  // Each link leads to the other, so following them reaches no file, and the save has to give up
  // instead of going round.
  fs::create_symlink("b", "a");
  fs::create_symlink("a", "b");
  Save("a");
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
}

TEST_F(SavedValuesTest, ALongNameIsUsedWhole) {
  const std::string name(40, 'n');
  state.Variables[0] = "40";
  Save(name);
  ASSERT_TRUE(fs::exists(name));
  // A save that cut the name to 30 characters would have made this file.
  EXPECT_FALSE(fs::exists(name.substr(0, 30)));
  // Reset so that only the load can bring the 40 back.
  state.Variables[0] = "?";
  Load(name);
  EXPECT_EQ(state.Variables[0], "40");

  const std::string longest(126, 'm');  // all a typed line holds
  Save(longest);
  EXPECT_TRUE(fs::exists(longest));
}

TEST_F(SavedValuesTest, ANameTypedWithAccentsNamesTheFileAsTheScreenShowsIt) {
  state.Variables[0] = "7";
  Save("caf\x82.txt");  // é is byte 130 on the screen
  // Looks for the UTF-8 name on disk, since a save and a load that both used the raw byte would
  // still agree with each other.
  EXPECT_TRUE(fs::exists("caf\u00e9.txt"));
  state.Variables[0] = "?";
  Load("caf\x82.txt");
  EXPECT_EQ(state.Variables[0], "7");
}

TEST_F(SavedValuesTest, AnEmptyNameLoadsSixteenLinesTypedAtTheKeyboard) {
  Items typed = {"1", "", "-2.5", "?", "x y", "6", "7", "8",
                 "A+B", "s", "", "12", "13", "14", "15", "16"};
  // This lone Enter is the empty name; sixteen more lines follow, one for each item.
  terminal.Type("\r");
  for (const std::string& line : typed) terminal.Type(line + "\r");
  velmora::LoadValues(console, state);
  EXPECT_EQ(Current(), typed);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  // The keys before this screen are Enter, 1 and Enter, so at index 3 the program waits for the
  // second item and the first stands in row 14.
  EXPECT_EQ(terminal.ScreensAtKeys().at(3).Row(14).substr(0, 2), "1 ") << "typed with echo";
}

TEST_F(SavedValuesTest, AnEmptyNameShowsTheSixteenLinesUntilAKey) {
  state.Formulas[7] = "A+B";
  terminal.Type("\r").Press(console::scan::Down);
  velmora::SaveValues(console, state);
  EXPECT_EQ(terminal.KeysLeft(), 0u) << "both codes of the key are taken";
  terminal.Type("7");
  EXPECT_EQ(console.GetKey(), '7') << "no code of the key is left for the menu";
  // Sixteen lines from row 14 scroll the screen up by five rows.
  const console::Screen& shown = terminal.ScreensAtKeys().back();
  EXPECT_EQ(shown.Row(8).substr(0, 24), "Name of file to output> ");
  for (int row = 9; row <= 16; ++row) EXPECT_EQ(shown.Row(row).substr(0, 2), "? ");
  for (int row = 17; row <= 23; ++row) EXPECT_EQ(shown.Row(row).substr(0, 4), "??? ");
  EXPECT_EQ(shown.Row(24).substr(0, 4), "A+B ");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "no file but the results log";
}

// ---- What another program, or a signal, does in the middle of a save ----

// A save that another program meets at the moment it makes the system call
// `watched` picks (the first `times` such calls): the save runs in a traced
// child, and `act` does meanwhile what the other program would. The run's
// status is 0 when the save was refused with its message, 1 when it went
// through.
class InterferedSaveTest : public SavedValuesTest {
 protected:
  testing_support::TracedRun SaveWhile(
      const std::string& name,
      const std::function<bool(const testing_support::SystemCallEntry&)>& watched,
      const std::function<void()>& act, int times = 1) {
    return testing_support::RunActingAtCall(
        watched, act,
        [&] {
          Save(name);
          return Row(14).starts_with("FILE CANNOT BE SAVED!") ? 0 : 1;
        },
        times);
  }
};

bool OpensName(const testing_support::SystemCallEntry& call, const char* name) {
  return call.number == SYS_openat && call.TextAt(call.arguments[1]) == name;
}

// The name a link is made under (a temporary name beside the saved file),
// or nothing when the call is no link.
std::string LinkName(const testing_support::SystemCallEntry& call) {
  return call.number == SYS_linkat ? call.TextAt(call.arguments[3]) : "";
}

// Another file put in place of the named one, after the save looked at it
// and before it opens it, or while its replacement is being written, is
// left as it is and the save refused: what the user named is gone.
struct PutInPlace {
  const char* description;
  bool fifo;  // the name is a FIFO before, else a file of one's own
  bool (*watched)(const testing_support::SystemCallEntry& call);
  bool linked = false;  // both files have a second name, so are written in place
};

void PrintTo(const PutInPlace& change, std::ostream* out) { *out << change.description; }

class PutInPlaceTest : public InterferedSaveTest,
                       public ::testing::WithParamInterface<PutInPlace> {};

TEST_P(PutInPlaceTest, LeavesWhatTookThePlaceAndRefusesTheSave) {
  if (GetParam().fifo) {
    ASSERT_EQ(mkfifo("values", 0600), 0);
  } else {
    WriteBytes("values", "old\r\n");
  }
  WriteBytes("other", "another program's\r\n");
  std::vector<std::string> names = {"values", "velmora.out"};
  if (GetParam().linked) {
    fs::create_hard_link("values", "values-link");
    fs::create_hard_link("other", "other-link");
    names = {"other-link", "values", "values-link", "velmora.out"};
  }
  testing_support::TracedRun run = SaveWhile("values", GetParam().watched,
                                             [] { fs::rename("other", "values"); });
  EXPECT_TRUE(run.acted);
  EXPECT_EQ(run.status, 0) << "the save went through, or could not be run";
  EXPECT_EQ(ReadBytes("values"), "another program's\r\n");
  EXPECT_EQ(NamesIn("."), names);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PutInPlaceTest,
    ::testing::Values(
        PutInPlace{"AFileBetweenItsLookAndItsOpen", false,
                   [](const auto& call) { return OpensName(call, "values"); }},
        PutInPlace{"AHardLinkedFileBetweenItsLookAndItsOpen", false,
                   [](const auto& call) { return OpensName(call, "values"); }, true},
        PutInPlace{"AFileWhileItsReplacementIsWritten", false,
                   [](const auto& call) { return LinkName(call).starts_with(".velmora-"); }},
        PutInPlace{"AFifoBetweenItsLookAndItsOpen", true,
                   [](const auto& call) { return OpensName(call, "values"); }}),
    [](const ::testing::TestParamInfo<PutInPlace>& change) { return change.param.description; });

// A link of the user's that another program makes a file of between the
// save's look at it and its read of where it leads is left as it is: the
// save writes the file that now has the name, and what the link led to is
// untouched.
TEST_F(InterferedSaveTest, ALinkMadeAFileMeanwhileIsSavedToAsAFile) {
  WriteBytes("values.txt", "old\r\n");
  fs::create_symlink("values.txt", "link");
  WriteBytes("other", "another program's\r\n");
  testing_support::TracedRun run = SaveWhile(
      "link",
      [](const testing_support::SystemCallEntry& call) {
        return (call.number == SYS_readlink && call.TextAt(call.arguments[0]) == "link") ||
               (call.number == SYS_readlinkat && call.TextAt(call.arguments[1]) == "link");
      },
      [] { fs::rename("other", "link"); });
  EXPECT_TRUE(run.acted);
  EXPECT_EQ(run.status, 1) << "the save was refused";
  EXPECT_EQ(ReadBytes("link"), CrLfLines(StartValues));
  EXPECT_EQ(ReadBytes("values.txt"), "old\r\n");
}

// Once the new file has the name, its temporary name is free, and another
// program may take it: the save removes no temporary name after that.
TEST_F(InterferedSaveTest, RemovesNoTemporaryNameOnceTheFileHasTheName) {
  WriteBytes("values.txt", "old\r\n");
  testing_support::TracedRun run = SaveWhile(
      "values.txt",
      [](const testing_support::SystemCallEntry& call) {
        return call.number == SYS_unlinkat &&
               call.TextAt(call.arguments[1]).starts_with(".velmora-");
      },
      [] {});
  EXPECT_EQ(run.status, 1) << "the save was refused";
  EXPECT_FALSE(run.acted) << "a temporary name was removed";
  EXPECT_EQ(ReadBytes("values.txt"), CrLfLines(StartValues));
}

// Another program takes each temporary name the save picks, just before
// the save links its new file to it: after its first name and a hundred
// more are all taken the save gives up, refused, and the old file stays.
// A name that cannot be made for another reason (the folder made
// read-only) is not tried again.
TEST_F(InterferedSaveTest, TriesAHundredTemporaryNamesMoreBeforeItGivesUp) {
  struct Interference {
    const char* description;
    int watched;      // how many of the save's temporary names the other program meets
    bool lockFolder;  // it makes the folder read-only, else takes the name
    int met;          // how many names the save tried while watched
    bool saved;
  };
  const Interference cases[] = {
      {"a hundred names taken", 100, false, 100, true},
      {"a hundred and one names taken", 101, false, 101, false},
      {"the folder made read-only at the first name", 2, true, 1, false},
  };
  for (const Interference& other : cases) {
    SCOPED_TRACE(other.description);
    WriteBytes("values.txt", "old\r\n");
    std::vector<std::string> names = {"values.txt", "velmora.out"};
    std::string picked;
    testing_support::TracedRun run = SaveWhile(
        "values.txt",
        [&](const testing_support::SystemCallEntry& call) {
          picked = LinkName(call);
          return picked.starts_with(".velmora-");
        },
        [&] {
          if (other.lockFolder) {
            chmod(".", 0555);
            return;
          }
          WriteBytes(picked, "another program's\r\n");
          names.push_back(picked);
        },
        other.watched);
    chmod(".", 0755);
    EXPECT_EQ(run.acts, other.met);
    EXPECT_EQ(run.status, other.saved ? 1 : 0);
    EXPECT_EQ(ReadBytes("values.txt"), other.saved ? CrLfLines(StartValues) : "old\r\n");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn("."), names) << "no name but those the other program took";
    for (const std::string& name : names) {
      if (name.starts_with(".velmora-")) fs::remove(name);
    }
  }
}

using testing_support::InterruptingSignal;

// The signals a thread holds back, as /proc tells them (its SigBlk mask).
std::string HeldBy(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return line.substr(line.find_first_not_of(" \t", 7));
  }
  return "";
}

std::string WithSigpipe(const std::string& held) {
  unsigned long long mask = std::stoull(held, nullptr, 16) | (1ULL << (SIGPIPE - 1));
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", mask);
  return text;
}

// While it waits, the save holds back SIGPIPE and nothing more: any other
// signal (the terminal's Ctrl-C) still comes at once.
TEST_F(FullFifoTest, AWaitInterruptedByASignalGoesOn) {
  InterruptingSignal signal;
  const pid_t saver = gettid();
  const std::string held = HeldBy(saver);
  std::string heldWhileWaiting;
  std::string arrived;
  std::thread slowReader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    heldWhileWaiting = HeldBy(saver);
    signal.Send();  // while the save waits for room
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    arrived = ReadArrived(reader, filled.size() + CrLfLines(StartValues).size());
  });
  Save("pipe");
  slowReader.join();
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(arrived, filled + CrLfLines(StartValues));
  ASSERT_FALSE(held.empty()) << "no SigBlk in /proc";
  EXPECT_EQ(heldWhileWaiting, WithSigpipe(held));
}

TEST_F(SavedValuesTest, AReadInterruptedByASignalReadsOn) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  InterruptingSignal signal;
  std::thread slowWriter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    signal.Send();  // while the read waits for the lines
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string lines = Lines(2, "\r\n");  // and then the end of the file
    EXPECT_EQ(write(pipeEnds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(pipeEnds[1]);
  });
  velmora::SavedFileRead read = velmora::ReadSavedValues(pipeEnds[0]);
  slowWriter.join();
  close(pipeEnds[0]);
  ASSERT_TRUE(read.items) << read.refusal;
  EXPECT_EQ(*read.items, (velmora::SavedItems{"1", "2"}));
}

std::vector<int> SignalsIn(const sigset_t& set) {
  std::vector<int> signals;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&set, signal) == 1) signals.push_back(signal);
  }
  return signals;
}

// The signals this thread holds back, and those waiting to be delivered.
std::vector<int> BlockedSignals() {
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  return SignalsIn(blocked);
}
std::vector<int> PendingSignals() {
  sigset_t pending;
  sigpending(&pending);
  return SignalsIn(pending);
}

// A reader that goes away while the save waits for room makes the save
// fail, not end the program with SIGPIPE; the signal its write raised is
// not left pending, and the signals held are as they were.
TEST_F(FullFifoTest, AReaderThatGoesAwayMakesTheSaveFail) {
  const std::vector<int> blockedBefore = BlockedSignals();
  std::thread leavingReader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(std::exchange(reader, -1));
  });
  Save("pipe");
  leavingReader.join();
  ExpectRefused("FILE CANNOT BE SAVED!", StartValues);
  EXPECT_EQ(BlockedSignals(), blockedBefore);
  EXPECT_EQ(PendingSignals(), std::vector<int>{});
}

// Only the SIGPIPE of the save's own write is taken: one that another
// program sends while the FIFO takes the lines ends the program as ever.
TEST_F(InterferedSaveTest, ASigpipeFromAnotherProgramDuringASaveEndsTheProgram) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  int reader = open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  pid_t saver = 0;
  testing_support::TracedRun run = SaveWhile(
      "pipe",
      [&](const testing_support::SystemCallEntry& call) {
        saver = call.process;
        return call.number == SYS_write && call.TextAt(call.arguments[1]).starts_with("?\r\n");
      },
      [&] { kill(saver, SIGPIPE); });
  close(reader);
  EXPECT_TRUE(run.acted);
  EXPECT_EQ(run.status, -1) << "the save's run did not end by the signal";
}

}  // namespace
