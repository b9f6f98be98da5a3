#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// What a safe read gave: the bytes, or why there are none, in words
// ("No such file or directory", "a FIFO").
struct FileRead {
  std::optional<std::string> bytes;
  std::string refusal;
};

// Reads the file `path` names if it gives its bytes at once: a regular
// file, or a character device that is no terminal (/dev/null reads as an
// empty file); a FIFO or a terminal would keep the read waiting for a
// writer or a typist. Reads until the file ends, or `enough` says the bytes
// so far will do, or they have passed `limit`, so that nothing, not even an
// endless device (/dev/zero), is read much past it. Nothing when the file
// cannot be opened, gives its bytes only when they come, or a read fails.
FileRead ReadFileSafely(const std::filesystem::path& path, std::size_t limit,
                        bool (*enough)(std::string_view bytes));

// Reads what an open descriptor (standard input) gives, with the same
// bound, whatever it is: a pipe or a terminal was chosen by the caller, who
// waits for it.
FileRead ReadDescriptorSafely(int descriptor, std::size_t limit,
                              bool (*enough)(std::string_view bytes));

// How many bytes a regular file may hold for WriteFileSafely to write over
// it in place: its old bytes are kept to be given back should the write
// fail part-way.
inline constexpr std::size_t InPlaceWriteLimit = std::size_t{1} << 20;

// What WriteFileSafely did.
struct FileWrite {
  bool written = false;  // the file holds the bytes, or the FIFO or device took them all
  bool toDevice = false;  // the name is a character device: a terminal may show a part of them
};

// Makes `bytes` the whole content of the file `path` names. A symbolic link
// is written through, to the file it finally names, so that the link stays
// a link; a link to nothing names the file to create. A new file takes what
// the umask leaves; an existing regular file is replaced by a new one that
// is whole before it takes the name, and that keeps the old file's owner
// and mode, or is written in place where a replacement would lose
// something (more hard links, extended attributes, a folder the user may
// not write, another user's file). A failed write leaves the old file
// whole. A FIFO with a reader and a character device take the bytes as
// they come; a FIFO nobody reads, a directory, a socket and a block device
// are refused at once.
FileWrite WriteFileSafely(const std::filesystem::path& path, std::string_view bytes);

// The results log, opened for writing: appending, or at start-up to be
// emptied. It is refused unless it is a regular file or /dev/null (a FIFO
// would make every write wait for a reader, a device would take the
// records away), and a symbolic link of that name is followed only if it
// belongs to the user running velmora. The file is created when missing,
// never truncated here, and opening it never waits.
struct ResultsLogFile {
  int descriptor = -1;  // -1 when refused
  bool regular = false;
  off_t size = 0;      // when opened: what a failed append cuts it back to
  int code = 0;        // the run-time error code for a refusal
  std::string reason;  // and what failed, in words
};
ResultsLogFile OpenResultsLog(bool append);

}  // namespace velmora
