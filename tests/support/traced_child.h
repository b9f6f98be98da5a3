// Another program acting at the very moment a run makes one system call:
// the run goes on in a child process this one traces, stopped as it enters
// the call this one watches for, so that what the other program does (put a
// file in place of the one being opened, change a file's attributes) comes
// exactly between the run's look at a file and its use of it. After that
// the child runs untraced to its end. Needs Linux 5.3 or later
// (PTRACE_GET_SYSCALL_INFO).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

// A system call the child has entered: its number (SYS_openat, ...) and
// arguments, and the child, whose memory a pointer argument points into.
struct SystemCallEntry {
  pid_t process = 0;
  long number = -1;
  std::array<std::uint64_t, 6> arguments{};

  // The text a pointer argument points to in the child (a path), up to
  // `limit` bytes; empty when it cannot be read.
  std::string TextAt(std::uint64_t address, std::size_t limit = 4096) const {
    std::string text;
    while (text.size() < limit) {
      errno = 0;
      long word = ptrace(PTRACE_PEEKDATA, process, address + text.size(), nullptr);
      if (errno != 0) return "";
      char bytes[sizeof word];
      std::memcpy(bytes, &word, sizeof word);
      for (char byte : bytes) {
        if (byte == '\0') return text;
        text += byte;
      }
    }
    return text;
  }
};

// What a traced run gave: whether the watched call came (and the action
// was taken), how many times, and what `work` returned, or -1 when the
// child did not end normally or could not be traced.
struct TracedRun {
  bool acted = false;
  int acts = 0;
  int status = -1;
};

// Runs `work` in a child process. The first `times` times the child enters
// a system call that `watched` picks, `act` runs here while the child
// waits; then the child goes on untraced. The caller runs `act` as the
// other program would.
inline TracedRun RunActingAtCall(const std::function<bool(const SystemCallEntry&)>& watched,
                                 const std::function<void()>& act,
                                 const std::function<int()>& work, int times = 1) {
  TracedRun run;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    // A process that gave up root is not traceable until it says so.
    if (prctl(PR_SET_DUMPABLE, 1) != 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      std::perror("cannot be traced");
      _exit(255);
    }
    raise(SIGSTOP);
    _exit(work());
  }
  auto wait = [&](int& status) {
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    return true;
  };
  int status = 0;
  if (!wait(status) || !WIFSTOPPED(status)) return run;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int signal = 0;  // one the child was stopped for, handed on as it goes on
  for (;;) {
    if (ptrace(run.acts == times ? PTRACE_DETACH : PTRACE_SYSCALL, child, nullptr, signal) != 0) {
      kill(child, SIGKILL);
    }
    signal = 0;
    if (!wait(status)) return run;
    if (WIFEXITED(status)) {
      run.status = WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
      return run;
    }
    if (WIFSIGNALED(status)) return run;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY) {
      continue;
    }
    SystemCallEntry entry;
    entry.process = child;
    entry.number = static_cast<long>(info.entry.nr);
    for (std::size_t argument = 0; argument < entry.arguments.size(); ++argument) {
      entry.arguments[argument] = info.entry.args[argument];
    }
    if (watched(entry)) {
      act();
      run.acted = true;
      ++run.acts;
    }
  }
}

}  // namespace testing_support
