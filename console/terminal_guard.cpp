#include "console/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace console {

namespace {

// What a signal does while the terminal is guarded.
enum class Response {
  End,              // give the terminal back, end with 128 + the signal's number
  EndUnlessRaised,  // SIGPIPE: the answer to the program's own write just lets it fail
  Fault,            // raised by the program: give back, then as it would have
  Suspend,          // noted for the wait for a key
  Resize,           // noted for the wait for a key
  Ignore,           // SIGXFSZ: the write fails with EFBIG instead
};

struct GuardedSignal {
  int number;
  Response response;
};

// Every signal whose default would end the program or stop it from the
// keyboard, and the two that only change the screen or a write. The
// real-time signals, whose numbers are known only at run time, end the
// program too (ForEachGuardedSignal).
constexpr GuardedSignal GuardedSignals[] = {
    {SIGHUP, Response::End},     {SIGINT, Response::End},
    {SIGQUIT, Response::End},    {SIGTERM, Response::End},
    {SIGUSR1, Response::End},    {SIGUSR2, Response::End},
    {SIGALRM, Response::End},    {SIGVTALRM, Response::End},
    {SIGPROF, Response::End},    {SIGXCPU, Response::End},
    {SIGIO, Response::End},      {SIGPWR, Response::End},
    {SIGSTKFLT, Response::End},  {SIGPIPE, Response::EndUnlessRaised},
    {SIGABRT, Response::Fault},  {SIGSEGV, Response::Fault},
    {SIGBUS, Response::Fault},   {SIGFPE, Response::Fault},
    {SIGILL, Response::Fault},   {SIGTRAP, Response::Fault},
    {SIGSYS, Response::Fault},   {SIGTSTP, Response::Suspend},
    {SIGWINCH, Response::Resize}, {SIGXFSZ, Response::Ignore},
};

template <typename Visit>
void ForEachGuardedSignal(Visit visit) {
  for (const GuardedSignal& guarded : GuardedSignals) visit(guarded.number, guarded.response);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) visit(number, Response::End);
}

// Bytes for the terminal, in a fixed buffer: a handler can neither allocate
// nor rely on an object that static destruction may already have ended.
// Bytes beyond the capacity are left out.
template <std::size_t Capacity>
struct TerminalBytes {
  std::array<char, Capacity> data{};
  std::size_t size = 0;  // each copy is Set as the terminal is taken, before any write of it
  void Set(std::string_view bytes) {
    size = 0;
    for (char byte : bytes) {
      if (size < data.size()) data[size++] = byte;
    }
  }
};

// Holds any terminal's sgr0, op and cnorm and the modes' resets many times
// over; a cut costs looks, never the termios modes.
constexpr std::size_t ResetCopyCapacity = 512;
// Holds the requests for the program's modes many times over.
constexpr std::size_t ModesOnCopyCapacity = 128;
// Holds a cursor move and a line end three times over; a cut only misplaces the prompt.
constexpr std::size_t BelowRowCopyCapacity = 32;

// ---- What the handlers know ------------------------------------------------

// The terminal as both ways back restore it: the shell's modes noted when
// the guard starts, the rest set with the signals held.
struct SavedTerminal {
  volatile std::sig_atomic_t taken = 0;         // the terminal is in the program's modes
  volatile std::sig_atomic_t lastUsedRow = -1;  // of the screen on it; below 0 before the first
  struct termios shellModes{};
  TerminalBytes<ModesOnCopyCapacity> modesOnCopy;
  TerminalBytes<ResetCopyCapacity> resetCopy;
  std::array<TerminalBytes<BelowRowCopyCapacity>, ScreenRows + 1> belowRowCopies;
  TerminalModes drawingModes{};  // for a normal end and a suspend; never from a handler
};
SavedTerminal saved;

// What the handlers noted for the wait for a key.
struct Notes {
  volatile std::sig_atomic_t suspendRequested = 0;
  volatile std::sig_atomic_t resized = 0;
};
Notes notes;

// The actions the guard replaced, to be put back.
struct ReplacedActions {
  struct sigaction previous[NSIG] = {};
  bool replaced[NSIG] = {};
};
ReplacedActions replacedActions;

TerminalGuard* activeGuard = nullptr;

template <std::size_t Capacity>
void WriteAll(const TerminalBytes<Capacity>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size) {  // (a write of none would return 0, and end it too)
    ssize_t count = write(STDOUT_FILENO, bytes.data.data() + written, bytes.size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // the terminal is gone: nothing left to restore
    written += static_cast<std::size_t>(count);
  }
}

void WriteBelowLastRow() {
  if (saved.lastUsedRow >= 0) {
    WriteAll(saved.belowRowCopies[static_cast<std::size_t>(saved.lastUsedRow)]);
  }
}

// ---- The two ways back -----------------------------------------------------

// From a handler: nothing but write() and tcsetattr(), which are
// async-signal-safe, and bytes made ready when the terminal was taken; the
// program ends right after, so ncurses never learns of it.
void GiveBackFromHandler() {
  if (!saved.taken) return;
  saved.taken = 0;
  WriteAll(saved.resetCopy);
  WriteBelowLastRow();
  tcsetattr(STDOUT_FILENO, TCSANOW, &saved.shellModes);
}

// At a normal end and for a suspend: the drawing code leaves its modes its
// own way, with the signals held so no handler finds them half given back;
// the modes it knows nothing of go back as from a handler.
void LeaveNormally() {
  SignalHold hold;
  if (!saved.taken) return;
  saved.taken = 0;
  saved.drawingModes.leave();
  WriteAll(saved.resetCopy);
  WriteBelowLastRow();
}

// ---- Handlers --------------------------------------------------------------

// Raised by what the program did (a fault, a write to a pipe nobody reads:
// the kernel reports that one as sent by the program itself) or by the
// program (abort), rather than sent from outside.
bool RaisedByTheProgram(const siginfo_t* info) {
  return info != nullptr && (info->si_code > 0 || info->si_pid == getpid());
}

extern "C" [[noreturn]] void EndOnSignal(int number, siginfo_t*, void*) {
  GiveBackFromHandler();
  _exit(128 + number);
}

extern "C" void EndUnlessRaised(int number, siginfo_t* info, void* context) {
  // The write that raised it fails with EPIPE, which the program reports.
  if (RaisedByTheProgram(info)) return;
  EndOnSignal(number, info, context);
}

extern "C" void GiveBackOnFault(int number, siginfo_t* info, void* context) {
  if (!RaisedByTheProgram(info)) EndOnSignal(number, info, context);
  int savedErrno = errno;
  GiveBackFromHandler();
  sigaction(number, &replacedActions.previous[number], nullptr);
  // A fault of an instruction comes again when the instruction runs again,
  // and meets the previous action (a core dump, a sanitizer's report) with
  // its own details; the rest (abort) is raised again for it.
  bool comesAgain = info->si_code > 0 && (number == SIGSEGV || number == SIGBUS ||
                                          number == SIGFPE || number == SIGILL);
  if (!comesAgain) raise(number);
  errno = savedErrno;
}

extern "C" void NoteSuspend(int) { notes.suspendRequested = 1; }
extern "C" void NoteResize(int) { notes.resized = 1; }

// Whether a handler noted it since the last look, which takes the note.
bool TakeNote(volatile std::sig_atomic_t& note) {
  if (!note) return false;
  note = 0;
  return true;
}

const sigset_t& HeldSignals() {
  static const sigset_t held = [] {
    sigset_t set;
    sigemptyset(&set);
    ForEachGuardedSignal([&](int number, Response response) {
      if (response != Response::Fault && response != Response::Ignore) sigaddset(&set, number);
    });
    return set;
  }();
  return held;
}

struct sigaction ActionFor(Response response) {
  struct sigaction action{};
  action.sa_mask = HeldSignals();
  action.sa_flags = SA_SIGINFO;
  switch (response) {
    case Response::End: action.sa_sigaction = EndOnSignal; break;
    case Response::EndUnlessRaised: action.sa_sigaction = EndUnlessRaised; break;
    // On a stack of its own: a fault may come from a stack that ran out.
    case Response::Fault:
      action.sa_sigaction = GiveBackOnFault;
      action.sa_flags |= SA_ONSTACK;
      break;
    // The wait for a key wakes up anyway (poll is never restarted); other
    // calls go on.
    case Response::Suspend:
    case Response::Resize:
      action.sa_flags = SA_RESTART;
      action.sa_handler = response == Response::Suspend ? NoteSuspend : NoteResize;
      break;
    case Response::Ignore:
      action.sa_flags = 0;
      action.sa_handler = SIG_IGN;
      break;
  }
  return action;
}

bool StartedIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// ---- Taking the signals and giving them back -------------------------------

void TakeSignals() {
  ForEachGuardedSignal([](int number, Response response) {
    struct sigaction previous;
    if (sigaction(number, nullptr, &previous) != 0) return;
    if (StartedIgnored(previous) && response != Response::Ignore) return;
    struct sigaction ours = ActionFor(response);
    if (sigaction(number, &ours, nullptr) != 0) return;
    replacedActions.previous[number] = previous;
    replacedActions.replaced[number] = true;
  });
}

void GiveSignalsBack() {
  ForEachGuardedSignal([](int number, Response) {
    if (!replacedActions.replaced[number]) return;
    sigaction(number, &replacedActions.previous[number], nullptr);
    replacedActions.replaced[number] = false;
  });
}

// A stack for the fault handler, unless one is set up already (a
// sanitizer's).
void ProvideSignalStack() {
  static std::array<char, 64 * 1024> stack;
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = stack.data();
  ours.ss_size = stack.size();
  sigaltstack(&ours, nullptr);
}

void GiveBackAtExit() {
  if (activeGuard != nullptr) activeGuard->GiveBack();
}

}  // namespace

SignalHold::SignalHold() { sigprocmask(SIG_BLOCK, &HeldSignals(), &previous_); }

TerminalGuard::TerminalGuard() {
  activeGuard = this;
  if (tcgetattr(STDOUT_FILENO, &saved.shellModes) != 0) saved.shellModes = {};
  ProvideSignalStack();
  TakeSignals();
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(GiveBackAtExit) == 0;
}

void TerminalGuard::Taken(TerminalModes modes, std::string_view modesOnBytes,
                          std::string_view resetBytes, const BelowRowBytes& belowRow) {
  SignalHold hold;
  saved.drawingModes = modes;
  saved.modesOnCopy.Set(modesOnBytes);
  WriteAll(saved.modesOnCopy);
  saved.resetCopy.Set(resetBytes);
  for (std::size_t row = 0; row < belowRow.size(); ++row) {
    saved.belowRowCopies[row].Set(belowRow[row]);
  }
  saved.taken = 1;
}

void TerminalGuard::Shown(int lastUsedRow) { saved.lastUsedRow = lastUsedRow; }

void TerminalGuard::GiveBack() {
  if (givenBack_) return;
  givenBack_ = true;
  LeaveNormally();
  {
    // A signal that comes meanwhile meets its previous action, once the
    // terminal is back.
    SignalHold hold;
    GiveSignalsBack();
  }
  saved.lastUsedRow = -1;
  if (activeGuard == this) activeGuard = nullptr;
}

bool TerminalGuard::SuspendRequested() { return TakeNote(notes.suspendRequested); }

void TerminalGuard::Suspend() {
  if (givenBack_) return;
  LeaveNormally();
  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // the program stops here until it is continued
  struct sigaction note = ActionFor(Response::Suspend);
  sigaction(SIGTSTP, &note, nullptr);
  SignalHold hold;
  saved.drawingModes.retake();
  WriteAll(saved.modesOnCopy);
  saved.taken = 1;
}

bool TerminalGuard::Resized() { return TakeNote(notes.resized); }

}  // namespace console
