#include "evaluator/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using velmora::FlockHolderIn;
using velmora::HeldDescriptor;
using velmora::LockOutcome;

struct LocksCase {
  const char* name;
  const char* locks;  // the text of /proc/locks
  // nullopt where no line may count as a holder.
  std::optional<pid_t> holder;
};

// The file looked for: device fe:00, inode 10952921.
const dev_t Device = makedev(0xfe, 0x00);
// Decimal, as the lock lines write it, while their device numbers are hexadecimal.
constexpr ino_t Inode = 10952921;

TEST(FlockHolderIn, FindsTheFlockOfTheFileAndNothingElse) {
  const LocksCase cases[] = {
      {"the file's flock", "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952921 0 EOF\n", 1234},
      {"among other locks",
       "1: POSIX  ADVISORY  WRITE 77 fe:00:10952921 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 88 fe:00:10952922 0 EOF\n"
       "3: FLOCK  ADVISORY  WRITE 99 fe:00:10952921 0 EOF\n",
       99},
      {"a waiter first", "1: -> FLOCK  ADVISORY  WRITE 55 fe:00:10952921 0 EOF\n"
                         "1: FLOCK  ADVISORY  WRITE 56 fe:00:10952921 0 EOF",
       56},
      {"only a POSIX lock", "1: POSIX  ADVISORY  WRITE 77 fe:00:10952921 0 EOF\n", std::nullopt},
      {"an open file description's lock", "1: OFDLCK ADVISORY  WRITE -1 fe:00:10952921 0 EOF\n",
       std::nullopt},
      {"another device", "1: FLOCK  ADVISORY  WRITE 1234 08:01:10952921 0 EOF\n", std::nullopt},
      {"the device in decimal is no match", "1: FLOCK  ADVISORY  WRITE 1234 254:00:10952921 0 EOF\n",
       std::nullopt},
      {"a holder out of sight", "1: FLOCK  ADVISORY  WRITE 0 fe:00:10952921 0 EOF\n", std::nullopt},
      {"init holds it", "1: FLOCK  ADVISORY  WRITE 1 fe:00:10952921 0 EOF\n", 1},
      {"a line cut short", "1: FLOCK  ADVISORY  WRITE 1234", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const LocksCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FlockHolderIn(c.locks, Device, Inode), c.holder);
  }
  EXPECT_EQ(FlockHolderIn("1: FLOCK  ADVISORY  WRITE 7 103:1a:42 0 EOF\n", makedev(0x103, 0x1a), 42),
            std::optional<pid_t>(7));
}

// Each open of a file is apart: a second open of it, even in the same
// process, finds the lock held; closing the first lets it go.
TEST(LockWithoutWaiting, TakesTheLockOnceAndTellsWhoHoldsIt) {
  testing_support::TemporaryDirectory folder;
  std::string path = (folder.path() / "velmora.out").string();
  // The temporary stream closes at the end of the statement, so the file exists before the opens
  // below, which don't create it.
  std::ofstream(path) << "a record\r\n";
  HeldDescriptor first(::open(path.c_str(), O_WRONLY));
  HeldDescriptor second(::open(path.c_str(), O_WRONLY));
  ASSERT_GE(first.get(), 0);
  ASSERT_GE(second.get(), 0);
  EXPECT_EQ(velmora::LockWithoutWaiting(first.get()), LockOutcome::Taken);
  EXPECT_EQ(velmora::LockWithoutWaiting(second.get()), LockOutcome::HeldElsewhere);
  // Asked through the descriptor that was refused; the answer is this very process, which holds
  // the lock through the first.
  EXPECT_EQ(velmora::FlockHolder(second.get()), std::optional<pid_t>(getpid()));
  // Assigning an empty holder has to close the old descriptor at once, or the next attempt would
  // still find the lock held.
  first = HeldDescriptor();
  EXPECT_EQ(velmora::LockWithoutWaiting(second.get()), LockOutcome::Taken);
}

// Descriptor 0 too, as the log gets when standard input was closed at the
// start: the holder closes it when it ends or takes another.
TEST(HeldDescriptor, ClosesWhatItHoldsDescriptor0Too) {
  int input = ::dup(0);
  ASSERT_GE(input, 0);
  ::close(0);
  {
    HeldDescriptor held(::open("/dev/null", O_RDONLY));
    ASSERT_EQ(held.get(), 0);
  }
  EXPECT_EQ(::fcntl(0, F_GETFD), -1) << "closed when it ended";
  {
    HeldDescriptor held(::open("/dev/null", O_RDONLY));
    ASSERT_EQ(held.get(), 0);
    held = HeldDescriptor(::open("/dev/null", O_RDONLY));
    EXPECT_EQ(::fcntl(0, F_GETFD), -1) << "closed when it took another";
  }
  ASSERT_EQ(::dup2(input, 0), 0);
  ::close(input);
}

TEST(ProcessName, IsTheNameThisProcessRunsAs) {
  // Linux keeps at most 15 characters of this name; these 14 fit whole. The test binary must keep
  // this name.
  EXPECT_EQ(velmora::ProcessName(getpid()), std::optional<std::string>("file_lock_test"));
}

// A holder may end between the look at the locks and the look at its name.
TEST(ProcessName, OfAProcessThatHasEndedIsNone) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_EQ(velmora::ProcessName(child), std::nullopt);
}

// Two descriptors of one file, whether the same open, a dup or another
// open of its name, and never a closed descriptor or another file.
TEST(SameFileOpen, TellsWhetherTwoDescriptorsAreOnOneFile) {
  testing_support::TemporaryDirectory directory;
  std::string first = (directory.path() / "first").string();
  std::string second = (directory.path() / "second").string();
  HeldDescriptor one(open(first.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  HeldDescriptor again(open(first.c_str(), O_RDONLY | O_CLOEXEC));
  HeldDescriptor copy(dup(one.get()));
  HeldDescriptor other(open(second.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_GE(other.get(), 0);
  EXPECT_TRUE(velmora::SameFileOpen(one.get(), again.get()));
  EXPECT_TRUE(velmora::SameFileOpen(one.get(), copy.get()));
  EXPECT_FALSE(velmora::SameFileOpen(one.get(), other.get()));
  EXPECT_FALSE(velmora::SameFileOpen(-1, one.get()));
  EXPECT_FALSE(velmora::SameFileOpen(one.get(), -1));
}

}  // namespace
