// The real terminal on a pseudo-terminal of the test's own, in a child
// process: what it tells the console.

#include "console/real_terminal.h"
#include "console/speaker_tone.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/traced_child.h"

namespace console {
namespace {

// Runs `step`, which ends the process, in a child on a pseudo-terminal of
// 80 by 25 (TERM=xterm, unless `type` names another), reading all it
// writes (into `written`, when given); the child's exit status.
int OnAPseudoTerminal(const std::function<void()>& step, const char* type = "xterm",
                      std::string* written = nullptr) {
  struct winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    setenv("TERM", type, 1);
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    step();
    _exit(127);
  }
  char bytes[4096];
  for (;;) {
    ssize_t count = read(terminal, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EIO once the child has closed it
    if (written != nullptr) written->append(bytes, static_cast<std::size_t>(count));
  }
  close(terminal);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void UseXtermOutsideAnyMultiplexer() {
  setenv("TERM", "xterm", 1);
  unsetenv("TMUX");
  unsetenv("STY");
  unsetenv("LINES");
  unsetenv("COLUMNS");
}

struct winsize SizeOf(int columns, int rows) {
  struct winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  return size;
}

// The same in a traced child (testing_support::RunActingAtCall), on a
// pseudo-terminal of the given size whose master end `act` is given: the
// other program is the terminal itself.
testing_support::TracedRun OnATracedPseudoTerminal(
    struct winsize size, const std::function<bool(const testing_support::SystemCallEntry&)>& watched,
    const std::function<void(int master)>& act, const std::function<void()>& step, int times) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
  // What the child writes is read by a process of its own: a thread would
  // be forked with the child, in whatever lock it held.
  pid_t reader = fork();
  if (reader == 0) {
    close(slave);
    char bytes[4096];
    for (ssize_t count; (count = read(master, bytes, sizeof bytes)) != 0;) {
      if (count < 0 && errno != EINTR) break;  // EIO once no one holds the slave end
    }
    _exit(0);
  }
  testing_support::TracedRun run = testing_support::RunActingAtCall(
      watched, [&] { act(master); },
      [&] {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        close(master);
        UseXtermOutsideAnyMultiplexer();
        step();
        return 127;
      },
      times);
  close(slave);
  close(master);
  while (reader > 0 && waitpid(reader, nullptr, 0) < 0 && errno == EINTR) {
  }
  return run;
}

bool Sleeps(const testing_support::SystemCallEntry& call) {
  return call.number == SYS_nanosleep || call.number == SYS_clock_nanosleep;
}

// A terminal asked to grow that has grown by the first look after the ask
// is used from that look on: the wait for it ends there, not at its limit.
TEST(RealTerminal, UsesATerminalAskedToGrowAsSoonAsItHas) {
  constexpr std::string_view Request = "\x1b[8;25;80t";
  bool asked = false;
  testing_support::TracedRun run = OnATracedPseudoTerminal(
      SizeOf(80, 24),
      [&](const testing_support::SystemCallEntry& call) {
        if (!asked) {
          asked = call.number == SYS_write && call.arguments[0] == STDOUT_FILENO &&
                  call.TextAt(call.arguments[1], Request.size()) == Request;
          return asked;
        }
        return Sleeps(call);  // the looks after the ask
      },
      [](int master) {
        struct winsize grown = SizeOf(80, 25);
        ioctl(master, TIOCSWINSZ, &grown);
      },
      [] {
        Terminal& terminal = OpenRealTerminal("probe");
        // Still traced: no end that LeakSanitizer would check under ptrace.
        _exit(terminal.Size() == TerminalSize{80, 25} ? 0 : 1);
      },
      3);
  EXPECT_TRUE(asked);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.acts, 2) << "the ask, then one wait before the look that finds it grown";
}

// A tone's wait that cannot watch the terminal (its poll fails, here for a
// limit of no descriptors at all that the other program sets) still waits
// the tone's time, sleeping instead.
TEST(RealTerminal, AToneWaitsItsTimeWhenItCannotWatchTheTerminal) {
  pid_t toner = 0;
  bool failed = false;
  int acted = 0;
  struct rlimit saved {};
  getrlimit(RLIMIT_NOFILE, &saved);
  testing_support::TracedRun run = OnATracedPseudoTerminal(
      SizeOf(80, 25),
      [&](const testing_support::SystemCallEntry& call) {
        toner = call.process;
        if (!failed) {
          failed = (call.number == SYS_poll || call.number == SYS_ppoll) && call.arguments[1] == 1;
          return failed;
        }
        return Sleeps(call);
      },
      [&](int) {
        struct rlimit none {0, saved.rlim_max};
        prlimit(toner, RLIMIT_NOFILE, acted++ == 0 ? &none : &saved, nullptr);
      },
      [] {
        Terminal& terminal = OpenRealTerminal("probe");
        terminal.Sound(880, 50, ToneKind::Wait);
        terminal.Exit(0, Screen(), "");
      },
      2);
  EXPECT_TRUE(failed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.acts, 2) << "the failed watch, then a sleep";
}

// A change of size is told at once, before the wait for a key has seen it:
// the console decides by it whether the screen fits.
TEST(RealTerminal, TellsASizeJustChanged) {
  int status = OnAPseudoTerminal([] {
    Terminal& terminal = OpenRealTerminal("probe");
    bool before = terminal.Size() == TerminalSize{80, 25};
    struct winsize smaller{};
    smaller.ws_col = 70;
    smaller.ws_row = 20;
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &smaller);  // SIGWINCH, as from the terminal
    bool after = terminal.Size() == TerminalSize{70, 20};
    terminal.Exit(before && after ? 0 : 1, Screen(), "");
  });
  EXPECT_EQ(status, 0);
}

// A terminal of fewer than 16 colours (here 15, a type made for the test)
// shows the bright colours in bold, as one of eight does; one of 16 with
// just the pairs it needs (16 and pair 0) shows them as colours.
TEST(RealTerminal, ShowsTheBrightColoursAsColoursOnlyWithSixteenColoursAndTheirPairs) {
  struct Case {
    const char* name;
    const char* description;
    const char* brightWhite;  // what the bright white cell is sent with
  };
  const Case cases[] = {
      {"fifteen", "colors#15, pairs#64, use=xterm", "\x1b[0;1m"},
      {"sixteen", "colors#16, pairs#17, use=xterm-256color", "\x1b[97m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory types;
    const std::string source = (types.path() / "type.src").string();
    std::ofstream(source) << c.name << "|made for the test,\n\t" << c.description << ",\n";
    const std::string compile = "tic -x -o '" + types.path().string() + "' '" + source + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    setenv("TERMINFO", types.path().c_str(), 1);
    std::string written;
    int status = OnAPseudoTerminal(
        [] {
          Terminal& terminal = OpenRealTerminal("probe");
          Screen screen;
          screen.SetColour(15);  // bright white
          screen.Write("X");
          terminal.Show(screen);
          _exit(0);
        },
        c.name, &written);
    unsetenv("TERMINFO");
    EXPECT_EQ(status, 0);
    EXPECT_NE(written.find(c.brightWhite), std::string::npos) << testing::PrintToString(written);
  }
}

// A screen is drawn in full even while keys wait to be read: ncurses would
// otherwise put off an update it finds input pending for, and the screen a
// key answers could be the one not shown.
TEST(RealTerminal, DrawsAScreenWhileKeysWait) {
  int terminal = -1;
  struct winsize size = SizeOf(80, 25);
  pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    UseXtermOutsideAnyMultiplexer();
    Terminal& real = OpenRealTerminal("probe");
    Screen screen;
    screen.Write("FIRST");
    real.Show(screen);
    struct pollfd key{STDIN_FILENO, POLLIN, 0};
    bool waiting = poll(&key, 1, 5000) == 1;  // the key typed once FIRST is seen
    screen.MoveCursor(1, 10);
    screen.Write("SECOND");
    real.Show(screen);
    _exit(waiting ? 0 : 1);
  }
  std::string written;
  bool typed = false;
  char bytes[4096];
  for (;;) {
    ssize_t count = read(terminal, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EIO once the child has closed it
    written.append(bytes, static_cast<std::size_t>(count));
    if (!typed && written.find("FIRST") != std::string::npos) {
      typed = write(terminal, "x", 1) == 1;
    }
  }
  close(terminal);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(typed);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the key never came";
  EXPECT_NE(written.find("SECOND"), std::string::npos) << testing::PrintToString(written);
}

// The Linux console's tone request: the PC timer's divisor for the pitch
// low, the milliseconds high, each cut at 16 bits.
TEST(SpeakerTone, IsThePeriodInTimerTicksAndTheMilliseconds) {
  struct ToneCase {
    int hertz;
    int milliseconds;
    std::optional<unsigned long> request;
  };
  const ToneCase cases[] = {
      {880, 20, (20ul << 16) | 1355},     {110, 20, (20ul << 16) | 10847},
      {40, 100, (100ul << 16) | 29829},   {370, 2000, (2000ul << 16) | 3224},
      {19, 50, (50ul << 16) | 62798},     {18, 50, (50ul << 16) | 0xFFFF},
      {880, 65535, (65535ul << 16) | 1355}, {880, 65536, (65535ul << 16) | 1355},
      {1193180, 1, (1ul << 16) | 1},      {0, 20, std::nullopt},
      {880, 0, std::nullopt},             {-880, 20, std::nullopt},
      {880, -20, std::nullopt},
  };
  for (const ToneCase& tone : cases) {
    SCOPED_TRACE(std::to_string(tone.hertz) + " Hz, " + std::to_string(tone.milliseconds) + " ms");
    EXPECT_EQ(SpeakerToneRequest(tone.hertz, tone.milliseconds), tone.request);
  }
}

}  // namespace
}  // namespace console
