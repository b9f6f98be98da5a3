// The programs on a pseudo-terminal the test plays itself, for what tmux
// cannot do: take the request to resize a window (a terminal emulator may),
// hang up under a program that ignores hang-ups (at a wait for a key and
// during a tone), show the terminal's modes while a program runs, and every
// byte it sends.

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
#include <functional>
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
// xterm's "meta sends escape" saved and set while a program runs, and the
// user's own setting restored at the end.
constexpr std::string_view MetaSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view MetaSendsEscapeBack = "\x1b[?1036r";
// xterm's "original colours" (its oc): it would reset a palette the user set.
constexpr std::string_view PaletteReset = "\x1b]104";

// xterm's switches to its alternate screen and back.
constexpr std::string_view AlternateScreenOn = "\x1b[?1049h";
constexpr std::string_view AlternateScreenOff = "\x1b[?1049l";

// What an 80x24 window shows in the screen's place.
constexpr std::string_view NoticeAt80x24 =
    "Needs 80x25; this window is 80x24. Make it larger, or press Esc to end.";

// The modes of a pseudo-terminal as a shell leaves them: lines, echo,
// flow control, CR read as a line end.
struct termios ShellModes() {
  struct termios modes{};
  cfmakeraw(&modes);
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VEOF] = 4;
  modes.c_cc[VERASE] = 127;
  return modes;
}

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
    struct termios modes = ShellModes();
    child_ = forkpty(&terminal_, nullptr, &modes, &size);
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
    return WaitUntil([&](const std::string& output) { return output.find(text) != std::string::npos; },
                     limit);
  }
  // Reads what the program writes until all of it so far meets `condition`.
  bool WaitUntil(const std::function<bool(const std::string&)>& condition,
                 std::chrono::milliseconds limit = testing_support::DefaultWait) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition(output_)) {
      if (std::chrono::steady_clock::now() >= deadline || !ReadSome(20)) return false;
    }
    return true;
  }

  // Lets a stopped program go on, as fg does.
  void Continue() { kill(child_, SIGCONT); }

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

  struct termios Modes() const {
    struct termios modes{};
    if (tcgetattr(terminal_, &modes) != 0) ADD_FAILURE() << "the terminal's modes were not read";
    return modes;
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

// Asked once, the terminal stays small: the program says what it needs in
// the screen's place, and starts when the window has grown.
TEST_P(SmallTerminal, ATerminalThatGrowsLaterIsWaitedFor) {
  const Program program = GetParam();
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 24);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(NoticeAt80x24)) << run.Output();
  EXPECT_EQ(run.Output().find(ResizeRequest), 0u) << run.Output();
  EXPECT_EQ(run.Output().find(program.shown), std::string::npos) << run.Output();
  run.Resize(80, 25);
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  run.Type(program.ending);
  EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
}

// Esc ends the wait as the refusal it is, in the shell's modes again, with
// the notice left in view and the reason below it; a key before it was
// refused with the bell.
TEST_P(SmallTerminal, EscWhileItWaitsEndsItWithWhatItNeeds) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 80, 24);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(NoticeAt80x24)) << run.Output();
  std::size_t noticeAt = run.Output().find(NoticeAt80x24);
  run.Type("6");
  ASSERT_TRUE(run.WaitForOutput("\a")) << run.Output();
  EXPECT_GT(run.Output().find('\a'), noticeAt);
  run.Type("\x1b");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_TRUE(run.Output().ends_with(program +
                                     ": needs a terminal of at least 80x25, this one is 80x24; "
                                     "make the window larger\r\n"))
      << run.Output();
  EXPECT_TRUE(run.InLineModeWithEcho());
}

// Ctrl-C and a hang-up end a program that waits for its window to grow as
// they end it anywhere, the terminal given back.
TEST_P(SmallTerminal, CtrlCAndAHangUpEndTheWaitAsAlways) {
  const std::string program = GetParam().name;
  {
    PseudoTerminalRun run(testing_support::ProgramPath(program), 80, 24);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForOutput(NoticeAt80x24)) << run.Output();
    run.Type("\x03");
    EXPECT_EQ(run.WaitForExit(), 128 + SIGINT);
    EXPECT_TRUE(run.InLineModeWithEcho());
    EXPECT_NE(run.Output().find(MetaSendsEscapeBack, run.Output().find(NoticeAt80x24)),
              std::string::npos)
        << run.Output();
  }
  PseudoTerminalRun run(testing_support::ProgramPath(program), 80, 24);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(NoticeAt80x24)) << run.Output();
  run.HangUp();
  EXPECT_EQ(run.WaitForExit(), 128 + SIGHUP);
}

// A window of GNU screen is the user's to resize, and is not asked.
TEST_P(SmallTerminal, InsideScreenTheWindowIsNotAskedAndTheNoticeSaysToMakeItLarger) {
  const std::string program = GetParam().name;
  PseudoTerminalRun run(testing_support::ProgramPath(program), 79, 25, {.sty = "4242.pts-1.host"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(
      "Needs 80x25; this screen window is 79x25. Make it larger, or press Esc to end."))
      << run.Output();
  run.Type("\x1b");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.Output().find(ResizeRequest), std::string::npos) << run.Output();
  EXPECT_TRUE(run.Output().ends_with(program +
                                     ": needs a terminal of at least 80x25, this one is 79x25; "
                                     "make the screen window larger\r\n"))
      << run.Output();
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

class TerminalModes : public ::testing::TestWithParam<Program> {};

// While the program runs, Ctrl+S and Ctrl+Q are keys rather than flow
// control and CR and LF come as typed; xterm's Alt sends Esc and the
// letter. The shell's modes, and the user's own Alt, come back at the end.
TEST_P(TerminalModes, KeysComeAsTypedWhileItRunsAndTheShellsModesComeBack) {
  const Program program = GetParam();
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 25);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  struct termios running = run.Modes();
  EXPECT_EQ(running.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u);
  EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(running.c_lflag & ISIG, static_cast<tcflag_t>(ISIG)) << "Ctrl-C stays a signal";
  std::size_t on = run.Output().find(MetaSendsEscapeOn);
  EXPECT_LT(on, run.Output().find(program.shown)) << run.Output();

  run.Type(program.ending);
  EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
  struct termios shell = ShellModes();
  struct termios after = run.Modes();
  EXPECT_EQ(after.c_iflag, shell.c_iflag);
  EXPECT_EQ(after.c_oflag, shell.c_oflag);
  EXPECT_EQ(after.c_lflag, shell.c_lflag);
  EXPECT_EQ(run.Output().rfind(MetaSendsEscapeOn), on) << "asked for once";
  std::size_t back = run.Output().rfind(MetaSendsEscapeBack);
  EXPECT_NE(back, std::string::npos) << run.Output();
  EXPECT_GT(back, run.Output().rfind(program.shown)) << run.Output();
}

// The screen is drawn on the terminal's main screen, where it stays in view
// once the program ends: the switch to the alternate one that starting
// ncurses asks for is taken back before anything is drawn, and never asked
// for again.
TEST_P(TerminalModes, TheScreenIsDrawnOnTheMainScreen) {
  const Program program = GetParam();
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 25);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  run.Type(program.ending);
  EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
  const std::string& output = run.Output();
  std::size_t alternate = output.find(AlternateScreenOn);
  ASSERT_NE(alternate, std::string::npos) << "xterm's description has the switch";
  EXPECT_LT(output.find(AlternateScreenOff, alternate), output.find(program.shown)) << output;
  EXPECT_EQ(output.rfind(AlternateScreenOn), alternate) << output;
}

// Ctrl-Z gives the user's Alt back with the terminal, and going on asks
// for it again; the terminal's palette stays the user's throughout. (With
// no shell to stop it, the program may go on at once.)
TEST_P(TerminalModes, ASuspendGivesTheModesBackAndGoingOnTakesThemAgain) {
  const Program program = GetParam();
  // A description with the palette's reset, as most have.
  PseudoTerminalRun run(testing_support::ProgramPath(program.name), 80, 25,
                        {.term = "xterm-256color"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForOutput(program.shown)) << run.Output();
  std::size_t on = run.Output().find(MetaSendsEscapeOn);
  run.Type("\x1a");
  ASSERT_TRUE(run.WaitForOutput(MetaSendsEscapeBack)) << run.Output();
  EXPECT_GT(run.Output().find(MetaSendsEscapeBack), on);
  run.Continue();
  ASSERT_TRUE(run.WaitUntil([&](const std::string& output) {
    return output.rfind(MetaSendsEscapeOn) > output.find(MetaSendsEscapeBack);
  })) << run.Output();
  EXPECT_EQ(run.Modes().c_iflag & IXON, 0u);
  run.Type(program.ending);
  EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
  EXPECT_EQ(run.Output().find(PaletteReset), std::string::npos)
      << "the program sets no colour, so it resets none of the user's";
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

INSTANTIATE_TEST_SUITE_P(Programs, TerminalModes, ::testing::ValuesIn(AllPrograms), ShortName);

}  // namespace
