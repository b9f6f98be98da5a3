// The guard's signals in a process of their own each (death tests): a
// handler that ends the program cannot be watched from inside it. Giving a
// real terminal back is seen from outside, in the end-to-end tests.

#include "console/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace console {
namespace {

// As `kill` from a shell would send it: from another process. Once this
// returns the signal is on its way, or ignored.
void SendFromAnotherProcess(int signalNumber) {
  pid_t target = getpid();
  pid_t sender = fork();
  if (sender == 0) {
    kill(target, signalNumber);
    _exit(0);
  }
  while (waitpid(sender, nullptr, 0) < 0 && errno == EINTR) {
  }
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

// Every signal blocked while it lives, as around writing a file.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~AllSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

struct EndingSignal {
  const char* name;
  int number;
};

TEST(TerminalGuardDeathTest, EverySignalThatWouldEndTheProgramEndsItWith128PlusItsNumber) {
  const EndingSignal signals[] = {
      {"HUP", SIGHUP},       {"INT", SIGINT},       {"QUIT", SIGQUIT},   {"TERM", SIGTERM},
      {"PIPE", SIGPIPE},     {"USR1", SIGUSR1},     {"USR2", SIGUSR2},   {"ALRM", SIGALRM},
      {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},     {"XCPU", SIGXCPU},   {"IO", SIGIO},
      {"PWR", SIGPWR},       {"STKFLT", SIGSTKFLT}, {"ABRT", SIGABRT},   {"SEGV", SIGSEGV},
      {"BUS", SIGBUS},       {"FPE", SIGFPE},       {"ILL", SIGILL},     {"TRAP", SIGTRAP},
      {"SYS", SIGSYS},       {"RTMIN", SIGRTMIN},   {"RTMAX", SIGRTMAX},
  };
  for (const EndingSignal& signal : signals) {
    SCOPED_TRACE(signal.name);
    EXPECT_EXIT(
        {
          TerminalGuard guard;
          SendFromAnotherProcess(signal.number);
          WaitForTheEnd();
        },
        ::testing::ExitedWithCode(128 + signal.number), "");
  }
}

// A failed assertion still dumps its core, after the terminal is back.
TEST(TerminalGuardDeathTest, AnAbortOfTheProgramsOwnTakesItsUsualCourse) {
  EXPECT_EXIT(
      {
        TerminalGuard guard;
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

using testing_support::AddressSanitizer;

// A store to a page nobody may touch: a fault of the program's own
// instruction.
void FaultUnderTheGuard() {
  TerminalGuard guard;
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) _exit(2);
  *static_cast<volatile char*>(page) = 1;
  _exit(3);
}

// A fault comes again once the terminal is back and meets the action it had
// before the guard: the program dies of it (or AddressSanitizer, whose
// handler that was, reports it), rather than faulting for ever or ending
// as if sent a signal.
TEST(TerminalGuardDeathTest, AFaultOfTheProgramsOwnTakesItsUsualCourse) {
  if (AddressSanitizer) {
    EXPECT_EXIT(FaultUnderTheGuard(), ::testing::ExitedWithCode(1), "SEGV");
  } else {
    EXPECT_EXIT(FaultUnderTheGuard(), ::testing::KilledBySignal(SIGSEGV), "");
  }
}

// Each ends its process: status 0 when the writes failed as they should.
[[noreturn]] void WriteToAPipeNobodyReads() {
  TerminalGuard guard;
  int ends[2];
  if (pipe(ends) != 0) _exit(2);
  close(ends[0]);
  bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
  bool failedBlocked = false;
  {
    // Blocked around the write, as a save does: it comes on unblocking.
    AllSignalsBlocked blocked;
    failedBlocked = write(ends[1], "x", 1) < 0 && errno == EPIPE;
  }
  _exit(failed && failedBlocked ? 0 : 1);
}

[[noreturn]] void WritePastTheFileSizeLimit(const std::string& path) {
  TerminalGuard guard;
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = 16;
  setrlimit(RLIMIT_FSIZE, &limit);
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char bytes[32] = {};
  bool partly = write(file, bytes, sizeof bytes) == 16;
  bool failed = write(file, bytes, sizeof bytes) < 0 && errno == EFBIG;
  _exit(partly && failed ? 0 : 1);
}

[[noreturn]] void SendWhileBlocked(int signalNumber) {
  TerminalGuard guard;
  {
    AllSignalsBlocked blocked;
    SendFromAnotherProcess(signalNumber);
  }
  WaitForTheEnd();
}

TEST(TerminalGuardDeathTest, AWriteToAPipeNobodyReadsFailsWithEpipeAndTheProgramGoesOn) {
  EXPECT_EXIT(WriteToAPipeNobodyReads(), ::testing::ExitedWithCode(0), "");
}

TEST(TerminalGuardDeathTest, ASignalBlockedMeanwhileEndsTheProgramWhenUnblocked) {
  EXPECT_EXIT(SendWhileBlocked(SIGTERM), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

TEST(TerminalGuardDeathTest, AWritePastTheFileSizeLimitFailsWithEfbig) {
  testing_support::TemporaryDirectory directory;
  EXPECT_EXIT(WritePastTheFileSizeLimit((directory.path() / "file").string()),
              ::testing::ExitedWithCode(0), "");
}

TEST(TerminalGuardDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        TerminalGuard guard;
        SendFromAnotherProcess(SIGHUP);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TerminalGuard, NotesSuspendAndResizeForTheWaitForAKey) {
  TerminalGuard guard;
  EXPECT_FALSE(guard.SuspendRequested());
  EXPECT_FALSE(guard.Resized());
  SendFromAnotherProcess(SIGTSTP);
  SendFromAnotherProcess(SIGWINCH);
  EXPECT_TRUE(guard.SuspendRequested());
  EXPECT_FALSE(guard.SuspendRequested()) << "a note is taken once";
  EXPECT_TRUE(guard.Resized());
  EXPECT_FALSE(guard.Resized());
}

extern "C" void SomeoneElsesHandler(int) {}

struct sigaction ActionOf(int signalNumber) {
  struct sigaction action{};
  sigaction(signalNumber, nullptr, &action);
  return action;
}

// Each handler runs with the signals a SignalHold holds held, so that a
// second signal waits until the first has given the terminal back; the
// faults are not held, as they come from the program's own instructions.
TEST(TerminalGuard, EachHandlerHoldsWhatASignalHoldHolds) {
  TerminalGuard guard;
  sigset_t before, held;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  {
    SignalHold hold;
    pthread_sigmask(SIG_BLOCK, nullptr, &held);
  }
  EXPECT_EQ(sigismember(&held, SIGTERM), 1);
  EXPECT_EQ(sigismember(&held, SIGSEGV), 0);
  for (int handled : {SIGINT, SIGPIPE, SIGSEGV, SIGTSTP, SIGWINCH, SIGRTMIN}) {
    SCOPED_TRACE(handled);
    const sigset_t mask = ActionOf(handled).sa_mask;
    for (int other = 1; other < NSIG; ++other) {
      if (other == SIGKILL || other == SIGSTOP || sigismember(&before, other) == 1) continue;
      EXPECT_EQ(sigismember(&mask, other), sigismember(&held, other)) << other;
    }
  }
  guard.GiveBack();
}

TEST(TerminalGuard, PutsEveryActionItReplacedBackWhenItGivesTheTerminalBack) {
  struct sigaction theirs{};
  theirs.sa_handler = SomeoneElsesHandler;
  struct sigaction saved;
  sigaction(SIGUSR1, &theirs, &saved);
  {
    TerminalGuard guard;
    EXPECT_EQ(ActionOf(SIGXFSZ).sa_handler, SIG_IGN);
    EXPECT_NE(ActionOf(SIGUSR1).sa_handler, SomeoneElsesHandler);
    EXPECT_NE(ActionOf(SIGTERM).sa_handler, SIG_DFL);
    guard.GiveBack();
    EXPECT_EQ(ActionOf(SIGXFSZ).sa_handler, SIG_DFL);
    EXPECT_EQ(ActionOf(SIGUSR1).sa_handler, SomeoneElsesHandler);
    EXPECT_EQ(ActionOf(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(ActionOf(SIGRTMIN).sa_handler, SIG_DFL);
  }
  sigaction(SIGUSR1, &saved, nullptr);
}

}  // namespace
}  // namespace console
