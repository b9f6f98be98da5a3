#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

// What every file velmora opens goes through, so that no file can make it
// wait, no other user's link can aim its writes, and no signal can leave a
// file half-written.

namespace velmora {

// Holds back every signal that can be held while a file is between two
// whole states (a record half appended, a new file named but the old one
// not yet replaced); one that comes meanwhile is delivered when the file is
// whole again. Keep what it covers short: nothing can stop the program then.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

enum class LinkWalk { Resolved, Loop, NotOurs };

// Replaces `path` by the file its chain of symbolic links finally names
// (itself when it is no link; a link to nothing names the file to create).
// With `ownLinksOnly`, a link that belongs to another user is not followed
// (NotOurs): someone who may plant a link in a shared folder must not
// choose what is written through it.
LinkWalk ResolveLinks(std::filesystem::path& path, bool ownLinksOnly);

// Whether two looks at a file saw the same one, so that nothing was put in
// its place between them.
inline bool SameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
         (first.st_mode & S_IFMT) == (second.st_mode & S_IFMT);
}

bool IsNullDevice(const struct stat& file);

// The results log, opened for writing: appending, or at start-up to be
// emptied. It is refused unless it is a regular file or /dev/null (a FIFO
// would make every write wait for a reader, a device would take the
// records away), and a symbolic link of that name is followed only if it
// belongs to the user running velmora. The file is created when missing,
// never truncated here, and opening it never waits.
struct ResultsLogFile {
  int descriptor = -1;  // -1 when refused
  bool regular = false;
  int code = 0;        // the run-time error code for a refusal
  std::string reason;  // and what failed, in words
};
ResultsLogFile OpenResultsLog(bool append);

}  // namespace velmora
