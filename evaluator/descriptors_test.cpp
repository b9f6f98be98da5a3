// No command of velmora leaves a descriptor open behind it, whatever a
// load, a save or an evaluation with the results log meets: a file, a
// folder, a FIFO, a device, a link, a full disk, a log taken away. The
// descriptors open when the main menu asks for its next key are those open
// when it first asked, and the run ends with those it started with. The
// screenless face is held to the same, and the safe reads and writes do
// alike with descriptor 0 free.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/scripted_terminal.h"
#include "evaluator/load_save.h"
#include "evaluator/safe_files.h"
#include "evaluator/screenless.h"
#include "evaluator/velmora.h"
#include "tests/support/main_menu_layout.h"
#include "tests/support/memory_file.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Descriptors;
using testing_support::OpenDescriptors;
using testing_support::WriteBytes;

bool AtTheMainMenu(const console::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= console::ScreenRows; ++row) {
    std::string text = screen.Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return testing_support::ShowsMainMenu(rows);
}

// A user who notes the open descriptors each time the main menu waits for
// a key, and who may change a file as the first of those keys is typed.
class DescriptorWatchingTerminal : public console::ScriptedTerminal {
 public:
  explicit DescriptorWatchingTerminal(void (*atFirstMenuKey)()) : atFirstMenuKey_(atFirstMenuKey) {}

  std::optional<console::KeyPress> ReadKey(const console::Screen& screen) override {
    if (AtTheMainMenu(screen)) {
      if (atMenu.empty() && atFirstMenuKey_ != nullptr) atFirstMenuKey_();
      atMenu.push_back(OpenDescriptors());
    }
    return ScriptedTerminal::ReadKey(screen);
  }

  std::vector<Descriptors> atMenu;

 private:
  void (*atFirstMenuKey_)();
};

struct Command {
  const char* description;
  std::string keys;  // typed at the main menu; 6 ends the run after them
  int (*prepare)() = nullptr;  // in the run's folder: a descriptor to close after the run, or -1
  rlim_t sizeLimit = 0;  // how large a file may grow during the run, when not 0
  void (*atFirstMenuKey)() = nullptr;
  // The results log is made again by the command (it was removed), and the
  // descriptor that holds its lock then names the new one.
  bool logMadeAgain = false;
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.description; }

int Write(const char* name, const char* bytes) {
  WriteBytes(name, bytes);
  return -1;
}
int ValuesFile() { return Write("values.txt", "1\r\n2\r\n"); }
int Folder() {
  fs::create_directory("folder");
  return -1;
}
int Fifo() {
  mkfifo("fifo", 0600);
  return -1;
}
int FifoWithAReader() {
  mkfifo("fifo", 0600);
  return open("fifo", O_RDONLY | O_NONBLOCK);
}
int HardLinkedValues() {
  ValuesFile();
  fs::create_hard_link("values.txt", "link.txt");
  return -1;
}
int ValuesInAReadOnlyFolder() {
  fs::create_directory("shelf");
  Write("shelf/values.txt", "old\r\n");
  chmod("shelf/values.txt", 0666);
  chmod("shelf", 0555);
  return -1;
}
int ReadOnlyValues() {
  ValuesFile();
  chmod("values.txt", 0444);
  return -1;
}
int LinkToValues() {
  ValuesFile();
  fs::create_symlink("values.txt", "link.txt");
  return -1;
}
int LoopOfLinks() {
  fs::create_symlink("b", "a");
  fs::create_symlink("a", "b");
  return -1;
}
void LogRemoved() { fs::remove("velmora.out"); }
void LogMadeAFifo() {
  fs::remove("velmora.out");
  mkfifo("velmora.out", 0600);
}
void LogMadeReadOnly() { chmod("velmora.out", 0444); }

std::string SixteenTypedLines() {
  std::string keys;
  for (int line = 1; line <= 16; ++line) keys += std::to_string(line) + "\r";
  return keys;
}

// The files the descriptors name, however numbered, sorted; the log
// `madeAgain` (a name ending so) named as the new log is.
std::vector<std::string> FilesNamed(const Descriptors& descriptors, std::string_view madeAgain = {}) {
  std::vector<std::string> files;
  for (const auto& [descriptor, file] : descriptors) {
    files.push_back(!madeAgain.empty() && file.ends_with(madeAgain)
                        ? file.substr(0, file.size() - madeAgain.size()) + "velmora.out"
                        : file);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class VelmoraDescriptorsTest : public ::testing::TestWithParam<Command> {
 protected:
  testing_support::TemporaryCurrentDirectory directory;
};

TEST_P(VelmoraDescriptorsTest, AreTheSameAtEveryMenuKeyAndAtTheEnd) {
  const Command& command = GetParam();
  int keptOpen = command.prepare != nullptr ? command.prepare() : -1;
  Descriptors before = OpenDescriptors();
  DescriptorWatchingTerminal user(command.atFirstMenuKey);
  user.Type(command.keys).Type("6");
  console::Console console(user);
  {
    std::optional<testing_support::FileSizeLimit> limit;
    if (command.sizeLimit != 0) limit.emplace(command.sizeLimit);
    try {
      velmora::RunVelmora(console);
    } catch (const console::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0) << exit.reason;
    }
  }
  EXPECT_EQ(user.KeysLeft(), 0u);
  ASSERT_EQ(user.atMenu.size(), 2u) << "the command did not come back to the main menu once";
  if (command.logMadeAgain) {
    EXPECT_EQ(FilesNamed(user.atMenu[1]), FilesNamed(user.atMenu[0], "velmora.out (deleted)"))
        << "after the command";
  } else {
    EXPECT_EQ(user.atMenu[1], user.atMenu[0]) << "after the command";
  }
  EXPECT_EQ(OpenDescriptors(), before) << "after the run";
  if (keptOpen >= 0) close(keptOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, VelmoraDescriptorsTest,
    ::testing::Values(
        Command{"EditAVariable", "1A5\rI"}, Command{"EditAFormula", "21A+B\r9"},
        Command{"LoadAFile", "3values.txt\r", ValuesFile},
        Command{"LoadAMissingFile", "3missing.txt\r"},
        Command{"LoadAFolder", "3folder\r", Folder},
        Command{"LoadAFifoNobodyWritesTo", "3fifo\r", Fifo},
        Command{"LoadTheEndlessZeroDevice", "3/dev/zero\r"},
        Command{"LoadTypedLines", "3\r" + SixteenTypedLines()},
        Command{"SaveANewFile", "4new.txt\r"},
        Command{"SaveOverAFile", "4values.txt\r", ValuesFile},
        Command{"SaveOverAFileThatCannotTakeTheLines", "4values.txt\r", ValuesFile, 20},
        Command{"SaveOverAHardLinkedFile", "4values.txt\r", HardLinkedValues},
        Command{"SaveOverAHardLinkedFileThatCannotTakeTheLines", "4values.txt\r", HardLinkedValues,
                20},
        Command{"SaveInAReadOnlyFolder", "4shelf/values.txt\r", ValuesInAReadOnlyFolder},
        Command{"SaveOverAReadOnlyFile", "4values.txt\r", ReadOnlyValues},
        Command{"SaveThroughALink", "4link.txt\r", LinkToValues},
        Command{"SaveToALoopOfLinks", "4a\r", LoopOfLinks},
        Command{"SaveIntoAMissingFolder", "4missing/values.txt\r"},
        Command{"SaveToAMissingFoldersNameAndASlash", "4missing/\r"},
        Command{"SaveOverAFolder", "4folder\r", Folder},
        Command{"SaveToAFifoWithAReader", "4fifo\r", FifoWithAReader},
        Command{"SaveToAFifoNobodyReads", "4fifo\r", Fifo},
        Command{"SaveToTheNullDevice", "4/dev/null\r"},
        Command{"SaveToAFullDisk", "4/dev/full\r"},
        Command{"SaveToTheScreen", "4\rx"},
        Command{"EvaluateAndRecord", "51yn"}, Command{"EvaluateWithoutARecord", "51nn"},
        Command{"EvaluateTwiceAndRecordBoth", "51yy2yn"},
        Command{"RecordToALogThatCannotTakeIt", "51yn", nullptr, 20},
        Command{"RecordToALogRemovedSinceStart", "51yn", nullptr, 0, LogRemoved, true},
        Command{"RecordToAFifoPutInPlaceOfTheLog", "51yn", nullptr, 0, LogMadeAFifo},
        Command{"RecordToALogMadeReadOnly", "51yn", nullptr, 0, LogMadeReadOnly}),
    [](const ::testing::TestParamInfo<Command>& command) { return command.param.description; });

// The safe reads and writes with descriptor 0 free, as a screenless run
// started with standard input closed has it (velmora -f values.txt <&-):
// a file they open may take descriptor 0, and is used and closed as any
// other. Each call's outcome, and what its folder then holds, are those of
// the same call with standard input open.
struct FileCall {
  const char* description;
  int (*prepare)();          // as for a command
  std::string (*call)();     // what the call gave, in words
};

void PrintTo(const FileCall& call, std::ostream* out) { *out << call.description; }

std::map<std::string, std::string> FolderContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    std::string name = entry.path().lexically_relative(".").string();
    contents[name] = entry.is_symlink()        ? "a link"
                     : entry.is_regular_file() ? testing_support::ReadBytes(entry.path())
                     : entry.is_directory()    ? "a folder"
                                               : "a special file";
  }
  return contents;
}

std::string Read(const char* name) {
  velmora::SavedFileRead read = velmora::ReadSavedFile(name);
  return read.items ? "items from " + std::string((*read.items)[0].view()) : read.refusal;
}

std::string Written(const char* name) {
  velmora::FileWrite write = velmora::WriteFileSafely(name, "lines\r\n");
  std::string outcome = write.written ? "written" : "refused";
  return write.toDevice ? outcome + " to a device" : outcome;
}

std::string LogOpened(bool append) {
  velmora::ResultsLogFile log = velmora::OpenResultsLog(append);
  if (log.descriptor >= 0) close(log.descriptor);
  return log.descriptor >= 0 ? (log.regular ? "a log file" : "a log device") : log.reason;
}

// The call's outcome and the folder after it, in a fresh folder; the
// descriptors after it must be those before.
std::pair<std::string, std::map<std::string, std::string>> Call(const FileCall& call,
                                                                bool descriptorZeroFree) {
  testing_support::TemporaryCurrentDirectory directory;
  int keptOpen = call.prepare != nullptr ? call.prepare() : -1;
  int standardInput = descriptorZeroFree ? dup(STDIN_FILENO) : -1;
  if (descriptorZeroFree) close(STDIN_FILENO);
  Descriptors before = OpenDescriptors();
  std::string outcome = call.call();
  EXPECT_EQ(OpenDescriptors(), before) << (descriptorZeroFree ? "with" : "without")
                                       << " descriptor 0 free";
  if (descriptorZeroFree) {
    dup2(standardInput, STDIN_FILENO);
    close(standardInput);
  }
  if (keptOpen >= 0) close(keptOpen);
  return {outcome, FolderContents()};
}

class DescriptorZeroFreeTest : public ::testing::TestWithParam<FileCall> {};

TEST_P(DescriptorZeroFreeTest, ChangesNothing) {
  auto usual = Call(GetParam(), false);
  auto zeroFree = Call(GetParam(), true);
  EXPECT_EQ(zeroFree.first, usual.first);
  EXPECT_EQ(zeroFree.second, usual.second);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DescriptorZeroFreeTest,
    ::testing::Values(
        FileCall{"ReadAFile", ValuesFile, [] { return Read("values.txt"); }},
        FileCall{"ReadAFolder", Folder, [] { return Read("folder"); }},
        FileCall{"ReadAFifo", Fifo, [] { return Read("fifo"); }},
        FileCall{"ReadTheNullDevice", nullptr, [] { return Read("/dev/null"); }},
        FileCall{"WriteANewFile", nullptr, [] { return Written("new.txt"); }},
        FileCall{"WriteOverAFile", ValuesFile, [] { return Written("values.txt"); }},
        FileCall{"WriteOverAHardLinkedFile", HardLinkedValues,
                 [] { return Written("values.txt"); }},
        FileCall{"WriteInAReadOnlyFolder", ValuesInAReadOnlyFolder,
                 [] { return Written("shelf/values.txt"); }},
        FileCall{"WriteThroughALink", LinkToValues, [] { return Written("link.txt"); }},
        FileCall{"WriteToAFifoWithAReader", FifoWithAReader, [] { return Written("fifo"); }},
        FileCall{"WriteToTheNullDevice", nullptr, [] { return Written("/dev/null"); }},
        FileCall{"CreateTheLog", nullptr, [] { return LogOpened(false); }},
        FileCall{"AppendToTheLog", ValuesFile, [] { return LogOpened(true); }}),
    [](const ::testing::TestParamInfo<FileCall>& call) { return call.param.description; });

// The screenless face, given formulas, formulas from standard input (one
// of them refused) and records.
TEST(ScreenlessDescriptorsTest, AreTheSameAfterEachRun) {
  struct Run {
    const char* description;
    std::vector<velmora::GivenFormula> given;
    bool record;
  };
  const Run runs[] = {
      {"a formula", {{"A+B", false}}, false},
      {"formulas from standard input", {{"", true}}, false},
      {"records", {{"A*B", false}, {"", true}}, true},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.description);
    velmora::ScreenlessRun screenless;
    screenless.given = run.given;
    screenless.record = run.record;
    testing_support::MemoryFile input("A/B\n(A\n" + std::string(300, 'A') + "\n");
    testing_support::MemoryFile output, error;
    Descriptors before = OpenDescriptors();
    velmora::RunScreenless(screenless, {input.descriptor(), output.descriptor(), error.descriptor(),
                                        false, "velmora"});
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_FALSE(output.Content().empty());
  }
}

}  // namespace
