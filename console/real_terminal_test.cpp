// The real terminal on a pseudo-terminal of the test's own, in a child
// process: what it tells the console.

#include "console/real_terminal.h"
#include "console/speaker_tone.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace console {
namespace {

// Runs `step`, which ends the process, in a child on a pseudo-terminal of
// 80 by 25 (TERM=xterm), reading all it writes; the child's exit status.
int OnAPseudoTerminal(const std::function<void()>& step) {
  struct winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    setenv("TERM", "xterm", 1);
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
  }
  close(terminal);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
