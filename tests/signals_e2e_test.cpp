// Every signal that would end a program, sent while it waits for a key,
// in a real terminal: the terminal comes back in the modes the shell had
// (echo and line mode among them), the last screen stays, and the status
// is 128 + the signal's number. Signals that only ask something of a write
// leave the program running.

#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

using testing_support::ProgramPath;
using testing_support::ShellRun;

struct Program {
  const char* name;
  const char* waiting;  // on the screen while it waits for a key
  const char* ending;   // typed to end it with status 0
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// A program's name as a test's name has it (letters, digits and '_' only).
std::string TestNameOf(const Program& program) {
  std::string name = program.name;
  std::erase(name, '-');
  return name;
}

const Program Programs[] = {
    {"velmora", "6---STOP!", "6"},
    {"breskol-exact", "# OF OBJECTS YOU MUST PICK FROM ?", "36\r6\rn\r"},
    {"breskol-float", "# OF OBJECTS YOU MUST PICK FROM ?", "36\r6\rn\r"},
};

struct Signal {
  const char* name;
  int number;
  const char* key;  // typed at the terminal, or nothing to send the signal to it
};

const std::vector<Signal>& EndingSignals() {
  static const std::vector<Signal> signals = {
      {"INT", SIGINT, "C-c"},     {"QUIT", SIGQUIT, "C-\\"},  {"TERM", SIGTERM, nullptr},
      {"HUP", SIGHUP, nullptr},   {"PIPE", SIGPIPE, nullptr}, {"USR1", SIGUSR1, nullptr},
      {"USR2", SIGUSR2, nullptr}, {"ALRM", SIGALRM, nullptr}, {"VTALRM", SIGVTALRM, nullptr},
      {"PROF", SIGPROF, nullptr}, {"XCPU", SIGXCPU, nullptr}, {"IO", SIGIO, nullptr},
      {"PWR", SIGPWR, nullptr},   {"STKFLT", SIGSTKFLT, nullptr},
      {"ABRT", SIGABRT, nullptr}, {"SEGV", SIGSEGV, nullptr}, {"BUS", SIGBUS, nullptr},
      {"FPE", SIGFPE, nullptr},   {"ILL", SIGILL, nullptr},   {"TRAP", SIGTRAP, nullptr},
      {"SYS", SIGSYS, nullptr},   {"RTMIN", SIGRTMIN, nullptr},
      {"RTMAX", SIGRTMAX, nullptr},
  };
  return signals;
}

struct SignalCase {
  Program program;
  Signal signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.program.name << " " << c.signal.name;
}

std::vector<SignalCase> AllCases() {
  std::vector<SignalCase> cases;
  for (const Program& program : Programs) {
    for (const Signal& signal : EndingSignals()) cases.push_back({program, signal});
  }
  return cases;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsWith128PlusItsNumber) {
  const SignalCase c = GetParam();
  ShellRun run;
  run.Start(ProgramPath(c.program.name));
  ASSERT_TRUE(run.session().WaitForText(c.program.waiting));
  if (c.signal.key != nullptr) {
    run.session().Press(c.signal.key);
  } else {
    run.session().Signal(c.signal.number);
  }
  EXPECT_TRUE(run.EndedWith(128 + c.signal.number));
  EXPECT_TRUE(run.session().WaitForText(c.program.waiting)) << "the last screen did not stay";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                           return TestNameOf(param.param.program) + "_" + param.param.signal.name;
                         });

class FileSizeSignal : public ::testing::TestWithParam<Program> {};

// A write past the file-size limit would raise it; ignored, the write fails
// instead, so the program goes on.
TEST_P(FileSizeSignal, IsIgnoredAndTheProgramGoesOn) {
  const Program program = GetParam();
  ShellRun run;
  run.Start(ProgramPath(program.name));
  ASSERT_TRUE(run.session().WaitForText(program.waiting));
  run.session().Signal(SIGXFSZ);
  run.session().Type(program.ending);
  EXPECT_TRUE(run.EndedWith(0));
}

INSTANTIATE_TEST_SUITE_P(Programs, FileSizeSignal, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<Program>& param) {
                           return TestNameOf(param.param);
                         });

}  // namespace
