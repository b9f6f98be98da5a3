// Giving up root for the user nobody, for good or in a child process.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testing_support {

// The unprivileged user of permission tests, and its group.
inline constexpr uid_t NobodyUser = 65534;
inline constexpr gid_t NobodyGroup = 65534;

// Gives up root for good and goes on as nobody, with no other groups.
// False (and a note on standard error) when that fails.
inline bool BecomeNobody() {
  if (setgroups(0, nullptr) != 0 || setresgid(NobodyGroup, NobodyGroup, NobodyGroup) != 0 ||
      setresuid(NobodyUser, NobodyUser, NobodyUser) != 0) {
    std::perror("cannot become the user nobody");
    return false;
  }
  return true;
}

// Runs `work` in a child process once `prepare` has set the child up (as
// another user, say), so that nothing of the setting stays with the tests.
// Gives what `work` returned as the child's exit status, or -1 when
// `prepare` failed or the child did not end normally.
inline int RunInChild(bool (*prepare)(), const std::function<int()>& work) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(prepare() ? work() : 255);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// Runs `work` as nobody in a child process, for tests whose files root
// prepares (a folder of root's, another user's file) and which then act as
// an ordinary user would. What `work` returned, or -1 when the child could
// not become nobody or did not end normally. The caller must be root.
inline int RunAsNobody(const std::function<int()>& work) { return RunInChild(BecomeNobody, work); }

}  // namespace testing_support
