// Linked into test programs that check what happens when a file cannot be
// written or read for want of permission. Root may write anywhere, so when
// the tests run as root the process gives up root before any test runs and
// goes on as the unprivileged user "nobody".

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

const bool droppedRoot = [] {
  if (geteuid() != 0) return false;
  if (setgroups(0, nullptr) != 0 || setresgid(NobodyGroup, NobodyGroup, NobodyGroup) != 0 ||
      setresuid(NobodyUser, NobodyUser, NobodyUser) != 0) {
    std::perror("cannot give up root for the permission tests");
    std::exit(1);
  }
  return true;
}();

}  // namespace
