// The real terminal on a pseudo-terminal of the test's own, in a child
// process: what it tells the console.

#include "console/real_terminal.h"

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

}  // namespace
}  // namespace console
