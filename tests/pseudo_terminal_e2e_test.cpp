// The programs on a pseudo-terminal the test plays itself, for what tmux
// cannot do: take the request to resize a window (a terminal emulator may),
// and hang up under a program that ignores hang-ups, at a wait for a key
// and during a tone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view ResizeRequest = "\x1b[8;25;80t";

struct RunOptions {
  const char* sty = nullptr;  // started in GNU screen, with this STY
  bool hangUpsIgnored = false;  // as nohup starts it
  const char* term = "xterm";
};

// One program on a pseudo-terminal of the given size, started as from an
// xterm outside any multiplexer.
class PseudoTerminalRun {
 public:
  PseudoTerminalRun(const std::string& program, int columns, int rows, RunOptions options = {}) {
    struct winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    child_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (chdir(directory_.path().c_str()) != 0) _exit(126);
      unsetenv("TMUX");
      unsetenv("STY");
      if (options.sty != nullptr) setenv("STY", options.sty, 1);
      if (options.hangUpsIgnored) signal(SIGHUP, SIG_IGN);
      setenv("TERM", options.term, 1);
      // The size is the terminal's to tell, or its type's.
      unsetenv("LINES");
      unsetenv("COLUMNS");
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PseudoTerminalRun() {
    if (child_ > 0 && !status_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  PseudoTerminalRun(const PseudoTerminalRun&) = delete;
  PseudoTerminalRun& operator=(const PseudoTerminalRun&) = delete;

  bool Started() const { return child_ > 0; }

  // Reads what the program writes until it has written `text`.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit = testing_support::DefaultWait) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline || !ReadSome(20)) return false;
    }
    return true;
  }

  // The window takes a new size; the program learns it as from a terminal.
  void Resize(int columns, int rows) {
    struct winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(terminal_, TIOCSWINSZ, &size);
  }

  // The terminal goes away, as when its window is closed.
  void HangUp() {
    close(terminal_);
    terminal_ = -1;
  }

  void Type(std::string_view keys) {
    if (write(terminal_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "the keys were not sent";
  }

  // The program's exit status once it has ended (all it wrote read), or
  // nothing within the limit.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = testing_support::DefaultWait) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (terminal_ >= 0 && ReadSome(20) && std::chrono::steady_clock::now() < deadline) {
    }
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  const std::string& Output() const { return output_; }

  // Whether the terminal is in line mode with echo, as the shell had it.
  bool InLineModeWithEcho() const {
    struct termios modes{};
    return tcgetattr(terminal_, &modes) == 0 &&
           (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

 private:
  // False once the program has closed the terminal.
  bool ReadSome(int milliseconds) {
    struct pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return true;
    char bytes[4096];
    ssize_t count = read(terminal_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;  // EIO: nothing holds the terminal open any more
    output_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  testing_support::TemporaryDirectory directory_;
  int terminal_ = -1;
  pid_t child_ = -1;
  std::string output_;
  std::optional<int> status_;
};

struct Program {
  const char* name;
  const char* shown;   // written once it has started
  const char* ending;  // typed to end it with status 0
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class SmallTerminal : public ::testing::TestWithParam<Program> {};

TEST_P(SmallTerminal, ATerminalThatGrowsWhenAskedIsUsed) {
  const Program program = GetParam();
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 24);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(ResizeRequest)) << run.Output();
  run.Resize(80, 25);
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  run.Type(program.ending);
  EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
}

TEST_P(SmallTerminal, ATerminalThatDoesNotGrowIsRefusedWithHowToGetTheSize) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 80, 24);
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Output(), std::string(ResizeRequest) + program +
                              ": needs a terminal of at least 80x25, this one is 80x24; make "
                              "the window larger (the terminal did not take the request to "
                              "resize it)\r\n");
}

// A window of GNU screen is the user's to resize, and is not asked.
TEST_P(SmallTerminal, InsideScreenTheRefusalComesAtOnceAndSaysToMakeTheWindowLarger) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 79, 25, {.sty = "4242.pts-1.host"});
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Output(), program +
                              ": needs a terminal of at least 80x25, this one is 79x25; make "
                              "the screen window larger\r\n");
}

// A terminal that tells no size (a serial line, a pseudo-terminal nobody
// sized) has the size its type's description gives; xterm's, 80x24, is too
// small. The terminal is given back in the shell's modes, then refused.
TEST_P(SmallTerminal, ATerminalThatTellsNoSizeIsRefusedAtTheSizeOfItsType) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 0, 0);
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_TRUE(run.Output().ends_with(program +
                                     ": needs a terminal of at least 80x25, this one is 80x24; "
                                     "make the window larger\r\n"))
      << run.Output();
  EXPECT_TRUE(run.InLineModeWithEcho());
}

class TerminalType : public ::testing::TestWithParam<Program> {};

TEST_P(TerminalType, ATypeWithNoDescriptionIsRefusedByName) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 80, 25, {.term = "nosuch"});
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Output(), program + ": cannot use this terminal (TERM=nosuch)\r\n");
  EXPECT_TRUE(run.InLineModeWithEcho());
}

class HangUp : public ::testing::TestWithParam<Program> {};

// With SIGHUP ignored only the wait for a key can tell the terminal has
// gone; the program ends as a hang-up would have ended it.
TEST_P(HangUp, WhileHangUpsAreIgnoredEndsTheProgramAtItsWaitForAKey) {
  const Program program = GetParam();
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 25, {.hangUpsIgnored = true});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  run.HangUp();
  EXPECT_EQ(run.WaitForExit(), 128 + SIGHUP);
}

// The failed load's tone lasts two seconds; a terminal gone meanwhile ends
// the program at once, not when the tone is over.
TEST(HangUpDuringATone, EndsTheProgramBeforeTheToneIsOver) {
  PseudoTerminalRun run(testing_support::ProgramPath("velmora"), 80, 25, {.hangUpsIgnored = true});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput("6---STOP!")) << run.Output();
  run.Type("3");
  ASSERT_TRUE(run.WaitForOutput("Name of file")) << run.Output();
  run.Type("nosuch\r");
  ASSERT_TRUE(run.WaitForOutput("FILE DOES NOT EXIST!")) << run.Output();
  run.HangUp();
  EXPECT_EQ(run.WaitForExit(1500ms), 128 + SIGHUP) << "still running after 1.5 s of a 2 s tone";
}

const Program AllPrograms[] = {
    {"velmora", "6---STOP!", "6"},
    {"breskol-exact", "BRESKOL", "36\r6\rn\r"},
    {"breskol-float", "BRESKOL", "36\r6\rn\r"},
};

std::string ShortName(const ::testing::TestParamInfo<Program>& param) {
  std::string name = param.param.name;
  return name == "velmora" ? name : name.substr(name.find('-') + 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, HangUp, ::testing::ValuesIn(AllPrograms), ShortName);

INSTANTIATE_TEST_SUITE_P(Programs, SmallTerminal,
                         ::testing::ValuesIn(AllPrograms), ShortName);

INSTANTIATE_TEST_SUITE_P(Programs, TerminalType, ::testing::ValuesIn(AllPrograms), ShortName);

}  // namespace
