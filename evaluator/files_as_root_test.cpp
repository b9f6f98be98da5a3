// Saved values and the results log where only root can set the scene:
// files that belong to another user (root prepares its own folders, files of
// other users, a planted link, and velmora then runs as the ordinary user
// nobody would, in a child process), a system without /proc, a disk, and a
// log made append-only as it is emptied. Skipped unless the tests run as
// root.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_terminal.h"
#include "evaluator/load_save.h"
#include "evaluator/velmora.h"
#include "tests/support/start_stops.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"
#include "tests/support/traced_child.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::NamesIn;
using testing_support::NobodyGroup;
using testing_support::NobodyUser;
using testing_support::ReadBytes;
using testing_support::RunAsNobody;
using testing_support::StartValueLines;

constexpr uid_t AnotherUser = 4242;  // neither root nor nobody

void WriteFile(const fs::path& path, const std::string& bytes, uid_t owner, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

struct stat StatOf(const fs::path& path) {
  struct stat file {};
  lstat(path.c_str(), &file);
  return file;
}

mode_t ProcessUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Saves the start values as `file` on a scripted console, typing its name
// in its own folder (a typed line holds 126 characters, less than the path
// of a temporary folder may take); 0 when it was saved, 1 when it was
// refused, 2 when the folder could not be entered.
int SaveStartValues(const fs::path& file) {
  std::error_code error;
  const fs::path before = fs::current_path(error);
  if (error || chdir(file.parent_path().c_str()) != 0) return 2;
  console::ScriptedTerminal terminal;
  console::Console console(terminal);
  velmora::ProgramState state;
  for (auto& variable : state.Variables) variable = "?";
  for (auto& formula : state.Formulas) formula = "???";
  terminal.Type(file.filename().string() + "\r");
  velmora::SaveValues(console, state);
  int saved = terminal.Tones().empty() ? 0 : 1;
  return chdir(before.c_str()) == 0 ? saved : 2;
}

// velmora's start in `folder` (StartStopsWith), or 2 when the folder
// cannot be entered. For a child process.
int StartStopsWith(const fs::path& folder, int status, std::string_view reason) {
  if (chdir(folder.c_str()) != 0) return 2;
  return testing_support::StartStopsWith(status, reason);
}

class RootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root can set the scene";
    ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);  // nobody may look in
  }

  testing_support::TemporaryDirectory top;
};

// Saving over a file the user may write, where the file cannot be replaced
// without changing it (a folder of root's, another user's file in a sticky
// folder), writes it in place: its owner, mode and hard links stay.
struct ForeignFile {
  const char* description;
  mode_t folderMode;  // the folder belongs to root
  uid_t fileOwner;
  bool secondLink;
  bool savedAsNobody;  // else root saves, and may replace it keeping its owner
};

void PrintTo(const ForeignFile& file, std::ostream* out) { *out << file.description; }

class ForeignFileTest : public RootTest, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(ForeignFileTest, IsSavedAndKeepsItsOwnerModeAndLinks) {
  const ForeignFile& file = GetParam();
  fs::path folder = top.path() / "shared";
  fs::path values = folder / "values.txt";
  fs::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), file.folderMode), 0);
  ASSERT_NO_FATAL_FAILURE(WriteFile(values, "old\r\n", file.fileOwner, 0666));
  if (file.secondLink) fs::create_hard_link(values, folder / "link.txt");
  struct stat before = StatOf(values);

  int saved = file.savedAsNobody ? RunAsNobody([&] { return SaveStartValues(values); })
                                 : SaveStartValues(values);
  EXPECT_EQ(saved, 0) << "the save was refused";
  EXPECT_EQ(ReadBytes(values), StartValueLines());
  struct stat after = StatOf(values);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  if (file.secondLink) {
    EXPECT_EQ(ReadBytes(folder / "link.txt"), StartValueLines());
  }
  std::size_t names = file.secondLink ? 2 : 1;
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})), names)
      << "nothing is left beside the file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    ::testing::Values(ForeignFile{"RootsFileInRootsFolder", 0755, 0, false, true},
                      ForeignFile{"RootsLinkedFileInRootsFolder", 0755, 0, true, true},
                      ForeignFile{"AnotherUsersFileInAStickyFolder", 01777, AnotherUser, false,
                                  true},
                      ForeignFile{"RootReplacesAnotherUsersFile", 0755, NobodyUser, false, false}),
    [](const ::testing::TestParamInfo<ForeignFile>& file) { return file.param.description; });

// Another user plants velmora.out as a link to a file of nobody's in a
// folder both may write: neither the start nor an append may write through it.
class PlantedLinkTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    ASSERT_NO_FATAL_FAILURE(WriteFile(victim, VictimText, NobodyUser, 0644));
    fs::create_symlink(victim, folder / "velmora.out");  // root's link
  }

  static constexpr const char* VictimText = "a file of the user's\r\n";
  fs::path folder = top.path() / "shared";
  fs::path victim = top.path() / "victim.txt";
};

TEST_F(PlantedLinkTest, StopsTheStartAndSaysWhy) {
  int stopped = RunAsNobody([&] {
    return StartStopsWith(folder, 5,
                          "velmora.out is a symbolic link owned by another user, not a file");
  });
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(ReadBytes(victim), VictimText);
}

TEST_F(PlantedLinkTest, RefusesAnAppend) {
  int refused = RunAsNobody([&] {
    if (chdir(folder.c_str()) != 0) return 2;
    console::ScriptedTerminal terminal;
    console::Console console(terminal);
    velmora::ProgramState state;
    state.Formulas[0] = "A";
    state.Variables[0] = "2";
    terminal.Type("1yn");
    velmora::EvaluateFormulas(console, state);
    std::string row = terminal.ScreensAtKeys().at(2).Row(25);
    std::fprintf(stderr, "row 25: %s\n", row.c_str());
    return row.rfind("RESULTS LOG velmora.out CANNOT BE WRITTEN!", 0) == 0 ? 0 : 1;
  });
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ReadBytes(victim), VictimText);
}

// The first block device of /dev that can be opened, if any.
std::optional<fs::path> OpenableBlockDevice() {
  std::error_code error;
  std::vector<fs::path> devices;
  for (const auto& entry : fs::directory_iterator("/dev", error)) {
    if (entry.is_block_file(error)) devices.push_back(entry.path());
  }
  std::sort(devices.begin(), devices.end());
  for (const fs::path& device : devices) {
    int opened = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) continue;
    close(opened);
    return device;
  }
  return std::nullopt;
}

// A disk would read as a long file of whatever it holds: it is refused as
// it is opened, before a byte is read, by whoever may open it.
TEST_F(RootTest, ADiskIsNotLoaded) {
  std::optional<fs::path> disk = OpenableBlockDevice();
  if (!disk) GTEST_SKIP() << "no block device to open";
  velmora::SavedFileRead read = velmora::ReadSavedFile(*disk);
  EXPECT_FALSE(read.items) << disk->string();
  EXPECT_EQ(read.refusal, "a block device") << disk->string();
}

// Sets or clears the append-only attribute of a file; false where the file
// system keeps no such attribute.
bool SetAppendOnly(const fs::path& path, bool appendOnly) {
  int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  int flags = 0;
  bool set = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
  flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  set = set && ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
  close(file);
  return set;
}

// Root makes the results log append-only just as the start, having opened
// it, is about to empty it: the start stops before the menu and says why,
// and the earlier run's records stay as they were.
TEST_F(RootTest, ALogThatCannotBeEmptiedStopsTheStart) {
  const std::string records = "Formula #1, Formula :=A\r\nLast BIGNUM EVALUATION=?\r\n\r\n\r\n";
  fs::path log = top.path() / "velmora.out";
  testing_support::WriteBytes(log, records);
  if (!SetAppendOnly(log, true) || !SetAppendOnly(log, false)) {
    GTEST_SKIP() << "the file system keeps no append-only attribute";
  }
  auto atTheTruncation = [](const testing_support::SystemCallEntry& call) {
    return call.number == SYS_ftruncate;
  };
  testing_support::TracedRun run = testing_support::RunActingAtCall(
      atTheTruncation, [&] { SetAppendOnly(log, true); },
      [&] {
        return StartStopsWith(top.path(), 5, "cannot empty velmora.out: Operation not permitted");
      });
  SetAppendOnly(log, false);  // so that the folder can be removed
  EXPECT_TRUE(run.acted) << "the start never emptied the log";
  EXPECT_EQ(run.status, 0) << "the start went on, or stopped otherwise";
  EXPECT_EQ(ReadBytes(log), records);
}

// Without /proc an unnamed new file could not be given its name, so a save
// goes through a named one beside the file; it still leaves nothing behind,
// keeps the old file's mode and loses nothing when it fails. Where no file
// can be made beside it (nobody saves in root's folder), a file nobody may
// write is written in place, and a new name is refused.
struct WithoutProc {
  const char* description;
  bool oldFile;       // values.txt holds "old" before the save (mode 0640, or 0666 for nobody)
  rlim_t sizeLimit;   // 0 for none
  bool asNobody = false;
};

void PrintTo(const WithoutProc& save, std::ostream* out) { *out << save.description; }

class WithoutProcTest : public RootTest, public ::testing::WithParamInterface<WithoutProc> {};

// Takes /proc away from this process alone, in a mount namespace of its own.
bool HideProc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         umount2("/proc", MNT_DETACH) == 0 && access("/proc/self/fd", F_OK) != 0;
}

// Runs `work` in a child process that sees no /proc, as root or as nobody;
// what it returned, or -1 when the child could not hide /proc, become
// nobody, or did not end normally.
int RunWithoutProc(bool asNobody, const std::function<int()>& work) {
  if (asNobody) {
    return testing_support::RunInChild([] { return HideProc() && testing_support::BecomeNobody(); },
                                       work);
  }
  return testing_support::RunInChild(HideProc, work);
}

TEST_P(WithoutProcTest, SavesThroughANamedFileAndLeavesNothingBehind) {
  const WithoutProc& save = GetParam();
  fs::path values = top.path() / "values.txt";
  mode_t oldMode = save.asNobody ? 0666 : 0640;
  if (save.oldFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFile(values, "old\r\n", 0, oldMode));
  }
  bool fits = save.sizeLimit == 0 && (save.oldFile || !save.asNobody);

  int refused = RunWithoutProc(save.asNobody, [&] {
    if (fits) return SaveStartValues(values);
    FileSizeLimit limit(save.sizeLimit);
    return SaveStartValues(values);
  });
  ASSERT_NE(refused, -1) << "/proc could not be hidden";
  EXPECT_EQ(refused, fits ? 0 : 1);
  bool present = save.oldFile || fits;
  EXPECT_EQ(NamesIn(top.path()),
            present ? std::vector<std::string>{"values.txt"} : std::vector<std::string>{});
  if (!present) return;
  EXPECT_EQ(ReadBytes(values), fits ? StartValueLines() : "old\r\n");
  mode_t mode = StatOf(values).st_mode & 07777;
  if (save.oldFile) {
    EXPECT_EQ(mode, oldMode);
    EXPECT_EQ(StatOf(values).st_uid, 0u);
  } else {
    EXPECT_EQ(mode, 0666u & ~ProcessUmask());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, WithoutProcTest,
    ::testing::Values(WithoutProc{"ANewFile", false, 0}, WithoutProc{"OverAnOldFile", true, 0},
                      WithoutProc{"ANewFileThatDoesNotFit", false, 20},
                      WithoutProc{"OverAnOldFileThatDoesNotFit", true, 20},
                      WithoutProc{"ANewFileWhereNoFileCanBeMade", false, 0, true},
                      WithoutProc{"OverAFileWhereNoFileCanBeMade", true, 0, true}),
    [](const ::testing::TestParamInfo<WithoutProc>& save) { return save.param.description; });

}  // namespace
