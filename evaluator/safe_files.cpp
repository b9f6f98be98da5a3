#include "evaluator/safe_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "console/errors.h"
#include "evaluator/velmora.h"
#include "evaluator/write_all.h"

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

// ---- Reading -----------------------------------------------------------

// Why a file does not give its bytes at once, or nothing when it does. A
// socket never gets here: opening one fails (ENXIO).
const char* NotReadAtOnce(int descriptor) {
  struct stat file;
  if (::fstat(descriptor, &file) != 0) return "a file that cannot be looked at";
  if (S_ISREG(file.st_mode)) return nullptr;
  if (S_ISCHR(file.st_mode)) return ::isatty(descriptor) ? "a terminal" : nullptr;
  if (S_ISFIFO(file.st_mode)) return "a FIFO";
  if (S_ISDIR(file.st_mode)) return "a directory";
  return "a block device";
}

// Reads on from the file's offset until it ends, or `enough` (when given)
// says the bytes so far will do, or they have passed `limit`. False when a
// read fails (a device that has nothing to give at once, say), with errno
// set and the bytes of no use.
bool ReadUpTo(int descriptor, std::size_t limit, std::string& bytes,
              bool (*enough)(std::string_view bytes)) {
  constexpr std::size_t Chunk = 64 * 1024;
  while (bytes.size() <= limit) {
    std::size_t had = bytes.size();
    bytes.resize(had + Chunk);
    ssize_t got = ::read(descriptor, bytes.data() + had, Chunk);
    if (got < 0 && errno != EINTR) return false;
    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got == 0 || (enough != nullptr && enough(bytes))) return true;
  }
  return true;
}

// ---- Writing to a FIFO or a device -------------------------------------

// A FIFO or a device takes the bytes as they come, with nothing old to keep
// (/dev/null, a terminal, a reader at the other end of a FIFO). A FIFO that
// nobody reads is refused at once (the open fails) rather than waited on, and
// a reader that goes away makes the write fail instead of ending the
// program with SIGPIPE.
bool WriteToStream(const std::filesystem::path& path, const struct stat& named,
                   std::string_view bytes) {
  int stream = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (stream < 0) return false;
  struct stat opened;
  bool written = false;
  if (::fstat(stream, &opened) == 0 && SameFile(named, opened)) {
    sigset_t brokenPipe, previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    written = WriteAll(stream, bytes);
    timespec noWait{};
    if (!written) ::sigtimedwait(&brokenPipe, nullptr, &noWait);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  return ::close(stream) == 0 && written;
}

// ---- Replacing a regular file ------------------------------------------

// The folder a file is in (as a descriptor, so the checks and the changes
// all meet the same folder) and the file's name in it.
class Place {
 public:
  explicit Place(const std::filesystem::path& path) : name_(path.filename().string()) {
    if (name_.empty() || name_ == "." || name_ == "..") return;
    std::filesystem::path folder = path.parent_path();
    folder_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~Place() {
    if (folder_ >= 0) ::close(folder_);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  bool Found() const { return folder_ >= 0; }
  int folder() const { return folder_; }
  const char* name() const { return name_.c_str(); }

  // Whether the name still stands for `file`, as it did when it was looked at.
  bool StillNames(const struct stat& file) const {
    struct stat now;
    return ::fstatat(folder_, name(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, file);
  }

  // Gives the file called `temporary` in the folder this place's name: in
  // the place of `old` while the name still stands for it, or (nullptr) only
  // while the name is free.
  bool TakeName(const char* temporary, const struct stat* old) const {
    if (old == nullptr) {
      return ::renameat2(folder_, temporary, folder_, name(), RENAME_NOREPLACE) == 0;
    }
    return StillNames(*old) && ::renameat(folder_, temporary, folder_, name()) == 0;
  }

 private:
  std::string name_;
  int folder_ = -1;
};

// A name in a place's folder for a new file on its way to the place's name:
// hidden, and new in the folder. Whatever ends the replacement, the name
// is removed again unless it has given its file the place's name; signals
// are to be held while it stands, so that none can leave it behind.
class TemporaryName {
 public:
  explicit TemporaryName(const Place& place) : place_(place) {}
  ~TemporaryName() {
    if (taken_) ::unlinkat(place_.folder(), name_.c_str(), 0);
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  // Tries new names until `make` (which creates a file of the name it is
  // given, or links one to it) succeeds, or fails otherwise than on a name
  // already taken (EEXIST), or a first name and NameAttempts more are all
  // taken.
  template <typename Make>
  bool Take(Make make) {
    for (int attempt = 0; attempt <= NameAttempts; ++attempt) {
      name_ = RandomName();
      if (make(name_.c_str())) {
        taken_ = true;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  // Gives the file the place's name, as Place::TakeName does.
  bool GiveToPlace(const struct stat* old) {
    if (!place_.TakeName(name_.c_str(), old)) return false;
    taken_ = false;
    return true;
  }

 private:
  static constexpr int NameAttempts = 100;

  static std::string RandomName() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = ".velmora-";
    for (int letter = 0; letter < 6; ++letter) name += Letters[random() % (sizeof Letters - 1)];
    return name;
  }

  const Place& place_;
  std::string name_;
  bool taken_ = false;
};

// An unnamed file (O_TMPFILE) is given a name through /proc, which any user
// may do; without /proc the named way is taken from the start.
bool UnnamedFilesCanBeNamed() { return ::access("/proc/self/fd", X_OK) == 0; }

bool LinkUnnamed(int file, int folder, const char* name) {
  std::string self = "/proc/self/fd/" + std::to_string(file);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// Makes the new file what the old one was: its owner and group, then its
// mode (a change of owner clears the set-user and set-group bits). Only root
// may give a file to another user, so for anyone else another user's file
// cannot be replaced and is written in place.
bool TakeOver(int file, const struct stat& old) {
  struct stat made;
  if (::fstat(file, &made) != 0) return false;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(file, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(file, old.st_mode & 07777) == 0;
}

enum class ReplaceResult {
  Replaced,        // the new file has the name
  Failed,          // nothing has changed
  InPlaceInstead,  // no new file can be what the old one was: write the old one in place
};

// A new file that is to take over an old one's mode stays the user's own
// until it has; a new name gets what the umask leaves.
mode_t NewFileMode(const struct stat* old) { return old != nullptr ? 0600 : 0666; }

// When no new file can be made in the folder (one the user may not write),
// the old file is written in place; a new name cannot be saved.
ReplaceResult NoNewFile(const struct stat* old) {
  return old != nullptr ? ReplaceResult::InPlaceInstead : ReplaceResult::Failed;
}

// What both ways of replacing do with the new file once it is open: make
// it what the old one was (nullptr: a name not yet taken), write the bytes
// and sync them, and only then `name` it in the place of the old one.
template <typename Name>
ReplaceResult FillAndName(int file, const struct stat* old, std::string_view bytes, Name name) {
  if (old != nullptr && !TakeOver(file, *old)) return ReplaceResult::InPlaceInstead;
  if (!(WriteAll(file, bytes) && ::fsync(file) == 0)) return ReplaceResult::Failed;
  return name() ? ReplaceResult::Replaced : ReplaceResult::Failed;
}

// Puts the written unnamed file in the place of the old one. Between its
// name and the rename it is litter, so signals are held for that moment.
bool NameUnnamed(int file, const Place& place, const struct stat* old) {
  if (old == nullptr) return LinkUnnamed(file, place.folder(), place.name());  // never over another
  SignalsHeld held;
  TemporaryName temporary(place);
  auto link = [&](const char* name) { return LinkUnnamed(file, place.folder(), name); };
  return temporary.Take(link) && temporary.GiveToPlace(old);
}

// Where unnamed files are refused, a named one takes their part; signals
// are held from its creation until it has replaced the old file or is gone,
// so that none can be left behind.
ReplaceResult ReplaceThroughNamedFile(const Place& place, const struct stat* old,
                                      std::string_view bytes) {
  SignalsHeld held;
  TemporaryName temporary(place);
  int file = -1;  // each attempt sets it; read only once one has made the file
  bool made = temporary.Take([&](const char* name) {
    file = ::openat(place.folder(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    NewFileMode(old));
    return file >= 0;
  });
  // Said at once: file is -1 here (the last attempt's open failed), on
  // which FillAndName would come to the same, its fstat, write or fsync
  // failing.
  if (!made) return NoNewFile(old);
  // Closed before it is named, so that a write the close reports failed
  // leaves the old file in its place.
  ReplaceResult result = FillAndName(file, old, bytes, [&] {
    return ::close(std::exchange(file, -1)) == 0 && temporary.GiveToPlace(old);
  });
  if (file >= 0) ::close(file);
  return result;
}

// Writes the bytes to a new file in the folder and puts it in the place of
// `old` (nullptr: a name not yet taken), so that a failed write leaves the
// old file whole. InPlaceInstead when the new file cannot be made, or
// cannot be made what the old one was (a folder the user may not write,
// another user's file): the caller then writes the old file itself.
ReplaceResult Replace(const Place& place, const struct stat* old, std::string_view bytes) {
  if (!UnnamedFilesCanBeNamed()) return ReplaceThroughNamedFile(place, old, bytes);
  int file = ::openat(place.folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode(old));
  if (file < 0) {
    bool unnamedRefused = errno == EOPNOTSUPP || errno == EISDIR;  // no unnamed files here
    return unnamedRefused ? ReplaceThroughNamedFile(place, old, bytes) : NoNewFile(old);
  }
  // Until it is named, the new file goes with its descriptor, whatever ends.
  ReplaceResult result =
      FillAndName(file, old, bytes, [&] { return NameUnnamed(file, place, old); });
  ::close(file);
  return result;
}

// ---- Writing a regular file in place -----------------------------------

// The old bytes, kept so that a write that fails part-way can be undone. A
// file larger than InPlaceWriteLimit, or one the user may write but not
// read, is not written over: it could not be given back.
bool ReadWholeFile(int file, std::string& bytes) {
  return ::lseek(file, 0, SEEK_SET) == 0 && ReadUpTo(file, InPlaceWriteLimit, bytes, nullptr) &&
         bytes.size() <= InPlaceWriteLimit;
}

bool WriteFromStart(int file, std::string_view bytes) {
  return ::lseek(file, 0, SEEK_SET) == 0 && WriteAll(file, bytes);
}

// Writes the bytes over the old file itself, which keeps its owner, mode and
// every hard link; should they not all be written, the old bytes go back.
bool WriteInPlace(int file, std::string_view bytes) {
  std::string before;
  if (!ReadWholeFile(file, before)) return false;
  SignalsHeld held;
  bool written = WriteFromStart(file, bytes) &&
                 ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0 && ::fsync(file) == 0;
  if (!written) {
    // Only what the failed write reached has changed, and that much of the
    // old bytes fits again under any limit that stopped it.
    WriteFromStart(file, before);
    [[maybe_unused]] int ignored = ::ftruncate(file, static_cast<off_t>(before.size()));
  }
  return written;
}

// A file with extended attributes (an access list, say) would lose them
// to a replacement.
bool HasExtendedAttributes(int file) { return ::flistxattr(file, nullptr, 0) > 0; }

// Writes over an existing regular file: replaced when the replacement keeps
// everything about it, written in place otherwise. A file the user may not
// write is refused, as it would be in place.
bool WriteOverFile(const std::filesystem::path& path, const struct stat& named,
                   std::string_view bytes) {
  Place place(path);
  if (!place.Found()) return false;
  const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int file = ::openat(place.folder(), place.name(), O_RDWR | flags);
  if (file < 0 && errno == EACCES) file = ::openat(place.folder(), place.name(), O_WRONLY | flags);
  if (file < 0) return false;
  struct stat old;
  bool written = false;
  if (::fstat(file, &old) == 0 && SameFile(named, old)) {
    ReplaceResult result = ReplaceResult::InPlaceInstead;
    if (old.st_nlink == 1 && !HasExtendedAttributes(file)) result = Replace(place, &old, bytes);
    written = result == ReplaceResult::Replaced ||
              (result == ReplaceResult::InPlaceInstead && WriteInPlace(file, bytes));
  }
  ::close(file);
  return written;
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
  if (append) flags |= O_APPEND;
  int descriptor = ::open(path.c_str(), flags, 0666);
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
  log.size = opened.st_size;
  return log;
}

FileRead ReadDescriptorSafely(int descriptor, std::size_t limit,
                              bool (*enough)(std::string_view bytes)) {
  FileRead read;
  std::string bytes;
  if (ReadUpTo(descriptor, limit, bytes, enough)) {
    read.bytes = std::move(bytes);
  } else {
    read.refusal = std::strerror(errno);
  }
  return read;
}

FileRead ReadFileSafely(const std::filesystem::path& path, std::size_t limit,
                        bool (*enough)(std::string_view bytes)) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {std::nullopt, std::strerror(errno)};
  FileRead read;
  if (const char* kind = NotReadAtOnce(descriptor)) {
    read.refusal = kind;
  } else {
    read = ReadDescriptorSafely(descriptor, limit, enough);
  }
  ::close(descriptor);
  return read;
}

FileWrite WriteFileSafely(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path target = path;
  if (ResolveLinks(target, false) != LinkWalk::Resolved) return {};
  struct stat named;
  if (::lstat(target.c_str(), &named) != 0) {
    if (errno != ENOENT) return {};
    Place place(target);
    return {place.Found() && Replace(place, nullptr, bytes) == ReplaceResult::Replaced, false};
  }
  if (S_ISREG(named.st_mode)) return {WriteOverFile(target, named, bytes), false};
  if (S_ISFIFO(named.st_mode)) return {WriteToStream(target, named, bytes), false};
  if (S_ISCHR(named.st_mode)) return {WriteToStream(target, named, bytes), true};
  return {};  // a directory, a socket, a block device
}

}  // namespace velmora
