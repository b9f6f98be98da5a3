#include "evaluator/safe_files.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/errors.h"
#include "evaluator/velmora.h"

namespace velmora {

namespace {

constexpr int LinkHopLimit = 40;  // as many as the system itself follows

// What a file is when it is neither a regular file nor /dev/null, for the
// reason given when the results log is refused; nullptr when it will do.
const char* NotALogFile(const struct stat& file) {
  if (S_ISREG(file.st_mode) || IsNullDevice(file)) return nullptr;
  if (S_ISFIFO(file.st_mode)) return "a FIFO";
  if (S_ISDIR(file.st_mode)) return "a directory";
  if (S_ISSOCK(file.st_mode)) return "a socket";
  if (S_ISLNK(file.st_mode)) return "a symbolic link";
  return "a device";
}

ResultsLogFile Refused(int code, std::string reason) {
  ResultsLogFile refused;
  refused.code = code;
  refused.reason = std::move(reason);
  return refused;
}

ResultsLogFile CannotCreate(int error) {
  return Refused(console::ErrorFromErrno(error, console::AccessDenied),
                 std::string("cannot create ") + ResultsLogName + ": " + std::strerror(error));
}

ResultsLogFile NotAFile(const char* what) {
  return Refused(console::AccessDenied,
                 std::string(ResultsLogName) + " is " + what + ", not a file");
}

}  // namespace

LinkWalk ResolveLinks(std::filesystem::path& path, bool ownLinksOnly) {
  for (int hops = 0; hops < LinkHopLimit; ++hops) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return LinkWalk::Resolved;
    if (ownLinksOnly && link.st_uid != ::geteuid()) return LinkWalk::NotOurs;
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    // A link that changed meanwhile is left as it is: the opens that follow
    // do not follow it.
    if (error) return LinkWalk::Resolved;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return LinkWalk::Loop;
}

// The null device has the same number on every Linux system.
bool IsNullDevice(const struct stat& file) {
  return S_ISCHR(file.st_mode) && file.st_rdev == makedev(1, 3);
}

ResultsLogFile OpenResultsLog(bool append) {
  std::filesystem::path path(ResultsLogName);
  switch (ResolveLinks(path, true)) {
    case LinkWalk::Resolved: break;
    case LinkWalk::Loop: return CannotCreate(ELOOP);
    case LinkWalk::NotOurs: return NotAFile("a symbolic link owned by another user");
  }
  // Looked at before it is opened, so that a FIFO is not even opened; and
  // again after, in case something else was put in its place meanwhile.
  struct stat named;
  bool existed = ::lstat(path.c_str(), &named) == 0;
  if (existed && NotALogFile(named) != nullptr) return NotAFile(NotALogFile(named));

  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int descriptor = ::open(path.c_str(), flags | (append ? O_APPEND : 0), 0666);
  if (descriptor < 0) return CannotCreate(errno);
  struct stat opened;
  ResultsLogFile refused;
  if (::fstat(descriptor, &opened) != 0) {
    refused = CannotCreate(errno);
  } else if (existed && !SameFile(named, opened)) {
    refused = Refused(console::AccessDenied,
                      std::string(ResultsLogName) + " was replaced while it was opened");
  } else if (NotALogFile(opened) != nullptr) {
    refused = NotAFile(NotALogFile(opened));
  }
  if (refused.code != 0) {
    ::close(descriptor);
    return refused;
  }
  ResultsLogFile log;
  log.descriptor = descriptor;
  log.regular = S_ISREG(opened.st_mode);
  return log;
}

}  // namespace velmora
