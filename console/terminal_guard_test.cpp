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
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/memory_file.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/traced_child.h"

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

// The previous action of a fault's signal, which tells whether it came
// from an instruction (a code above 0) or was raised.
extern "C" void TellHowTheFaultCame(int, siginfo_t* info, void*) {
  _exit(info->si_code > 0 ? 10 : 11);
}

// Faults of each kind an instruction makes.
void StoreToAPageNobodyMayTouch() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;
}
void ReadPastTheEndOfAMappedFile() {
  FILE* empty = std::tmpfile();
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(empty), 0);
  if (page != MAP_FAILED) static_cast<void>(*static_cast<volatile char*>(page));
}
void DivideByZeroWithTheTrapOn() {
  feenableexcept(FE_DIVBYZERO);
  volatile double zero = 0;
  volatile double quotient = 1 / zero;
  static_cast<void>(quotient);
}
void RunAnIllegalInstruction() { __builtin_trap(); }

struct FaultCase {
  const char* name;
  int number;
  void (*fault)();
};

// Each fault comes again from its instruction once the terminal is back,
// and meets the previous action with its own details, not as raised.
TEST(TerminalGuardDeathTest, EachKindOfFaultComesAgainFromItsInstruction) {
  const FaultCase faults[] = {
      {"SEGV", SIGSEGV, StoreToAPageNobodyMayTouch},
      {"BUS", SIGBUS, ReadPastTheEndOfAMappedFile},
      {"FPE", SIGFPE, DivideByZeroWithTheTrapOn},
      {"ILL", SIGILL, RunAnIllegalInstruction},
  };
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.name);
    EXPECT_EXIT(
        {
          struct sigaction theirs {};
          theirs.sa_sigaction = TellHowTheFaultCame;
          theirs.sa_flags = SA_SIGINFO;
          sigaction(fault.number, &theirs, nullptr);
          TerminalGuard guard;
          fault.fault();
          _exit(3);
        },
        ::testing::ExitedWithCode(10), "");
  }
}

// A fault from a stack that ran out needs a stack of its own to give the
// terminal back on: the guard sets one up, unless one is set up already (a
// sanitizer's), which it keeps.
TEST(TerminalGuardDeathTest, TheFaultHandlersStackIsItsOwnOrTheOneThereWas) {
  EXPECT_EXIT(
      {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        sigaltstack(&none, nullptr);
        TerminalGuard guard;
        stack_t now{};
        sigaltstack(nullptr, &now);
        _exit((now.ss_flags & SS_DISABLE) == 0 && now.ss_size > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        static char theirs[64 * 1024];
        stack_t before{};
        before.ss_sp = theirs;
        before.ss_size = sizeof theirs;
        sigaltstack(&before, nullptr);
        TerminalGuard guard;
        stack_t now{};
        sigaltstack(nullptr, &now);
        _exit(now.ss_sp == theirs ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

void Untouched() {}

// A terminal that takes the guard's bytes a part at a time (one set not to
// block, a slow line) still gets them whole. Here a file whose size limit
// stops the first write halfway is the terminal, and another program raises
// the limit just as the rest is written.
TEST(TerminalGuard, BytesTheTerminalTakesInPartsArriveWhole) {
  testing_support::TemporaryDirectory directory;
  const std::string path = (directory.path() / "terminal").string();
  const std::string modesOn = "0123456789";
  pid_t writer = 0;
  testing_support::TracedRun run = testing_support::RunActingAtCall(
      [&](const testing_support::SystemCallEntry& call) {
        writer = call.process;
        return call.number == SYS_write && call.arguments[0] == STDOUT_FILENO &&
               call.arguments[2] == modesOn.size() / 2;
      },
      [&] {
        struct rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
        prlimit(writer, RLIMIT_FSIZE, &unlimited, nullptr);
      },
      [&] {
        int terminal = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (terminal < 0 || dup2(terminal, STDOUT_FILENO) < 0) return 2;
        struct rlimit half {modesOn.size() / 2, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &half);
        TerminalGuard guard;  // a write past the limit fails rather than ending it
        guard.Taken({Untouched, Untouched}, modesOn, "", {});
        return 0;
      });
  EXPECT_TRUE(run.acted);
  EXPECT_EQ(run.status, 0);
  std::ifstream terminal(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(terminal), {}), modesOn);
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
        guard.GiveBack();  // and ignored it stays once the guard gives the signals back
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

// ---- The terminal's bytes on every way out ----------------------------------

// What the drawing code writes leaving its modes and taking them again, the
// requests for the program's modes (bracketed paste, xterm's Alt) and the
// reset bytes, as the guard is told them: letters, to be told apart.
void LeaveWithL() { [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "L", 1); }
void RetakeWithT() { [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "T", 1); }

void TakeTheTerminal(TerminalGuard& guard) {
  guard.Taken({LeaveWithL, RetakeWithT}, "M", "R", BelowRowBytes{});
}

// Runs `step` in a child process whose standard output is a file, goes on
// with it whenever it stops itself (a suspend), and gives what it wrote.
std::string WrittenBy(void (*step)()) {
  testing_support::MemoryFile output;
  pid_t child = fork();
  if (child == 0) {
    dup2(output.descriptor(), STDOUT_FILENO);
    step();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) kill(child, SIGCONT);
  return output.Content();
}

struct WayOut {
  const char* name;
  void (*step)();
  std::string written;
};

// The program's modes (pastes bracketed, among them) are asked for from the
// moment the terminal is taken until every way out, a suspend included, and
// again after it; the reset bytes give the shell's back each time.
TEST(TerminalGuard, AsksForTheProgramsModesWhileItHoldsTheTerminalAndResetsThemOnEveryWayOut) {
  const std::string on = "M", off = "R";
  const WayOut cases[] = {
      {"a normal end",
       [] {
         TerminalGuard guard;
         TakeTheTerminal(guard);
         guard.GiveBack();
         guard.GiveBack();
       },
       on + "L" + off},
      {"an exit from anywhere",
       [] {
         static TerminalGuard guard;
         TakeTheTerminal(guard);
         std::exit(0);
       },
       on + "L" + off},
      {"a signal that ends it",
       [] {
         TerminalGuard guard;
         TakeTheTerminal(guard);
         SendFromAnotherProcess(SIGTERM);
         WaitForTheEnd();
       },
       on + off},
      {"an abort",
       [] {
         TerminalGuard guard;
         TakeTheTerminal(guard);
         std::abort();
       },
       on + off},
      {"a suspend and the end after it",
       [] {
         TerminalGuard guard;
         TakeTheTerminal(guard);
         guard.Suspend();
         guard.GiveBack();
       },
       on + "L" + off + "T" + on + "L" + off},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrittenBy(c.step), c.written);
  }
}

}  // namespace
}  // namespace console
