#include "evaluator/saved_values.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "evaluator/safe_files.h"
#include "evaluator/velmora.h"
#include "evaluator/write_all.h"

namespace velmora {

using console::Console;

namespace {

constexpr char CtrlZ = 26;

struct SplitText {
  SavedItems items;
  bool ended = false;  // by Ctrl-Z or the sixteenth line end
};

SplitText SplitItems(std::string_view bytes) {
  SplitText split;
  std::size_t index = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char character = bytes[at];
    if (character == CtrlZ) {
      split.ended = true;
      break;
    }
    if (character != '\r' && character != '\n') {
      split.items[index].push_back(character);
      continue;
    }
    if (character == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    if (++index == split.items.size()) {
      split.ended = true;
      break;
    }
  }
  return split;
}

}  // namespace

std::optional<SavedItems> ParseSavedValues(std::string_view bytes) {
  SplitText split = SplitItems(bytes.substr(0, SavedFileLimit));
  if (!split.ended && bytes.size() > SavedFileLimit) return std::nullopt;
  return split.items;
}

std::string SavedLines(const SavedItems& items) {
  std::string lines;
  for (const ShortText& item : items) {
    lines += item.view();
    lines += "\r\n";
  }
  return lines;
}

namespace {

// A name is typed in code page 437, as the screen shows it; the file system
// spells names in UTF-8, so "café" typed here opens the file "café".
std::string FileSystemName(const ShortText& name) { return console::Cp437ToUtf8(name); }

SavedItems CurrentItems(const ProgramState& state) {
  SavedItems items;
  std::copy(state.Variables.begin(), state.Variables.end(), items.begin());
  std::copy(state.Formulas.begin(), state.Formulas.end(), items.begin() + 8);
  return items;
}

void ReplaceItems(ProgramState& state, const SavedItems& items) {
  std::copy(items.begin(), items.begin() + 8, state.Variables.begin());
  std::copy(items.begin() + 8, items.end(), state.Formulas.begin());
}

// ---- Loading -----------------------------------------------------------

// Only what gives its bytes at once is read: a regular file, or a character
// device that is no terminal (/dev/null reads as an empty file). A FIFO or
// a terminal would keep the load waiting for a writer or a typist.
bool GivesItsBytesAtOnce(int descriptor) {
  struct stat file;
  if (::fstat(descriptor, &file) != 0) return false;
  return S_ISREG(file.st_mode) || (S_ISCHR(file.st_mode) && !::isatty(descriptor));
}

// Reads on from the file's offset until it ends, or `enough` says the bytes
// so far will do, or they have passed SavedFileLimit, so that nothing, not
// even an endless device (/dev/zero), is read much past it. False when a
// read fails (a device that has nothing to give at once, say).
template <typename Enough>
bool ReadUpToLimit(int descriptor, std::string& bytes, Enough enough) {
  constexpr std::size_t Chunk = 64 * 1024;
  while (bytes.size() <= SavedFileLimit) {
    std::size_t had = bytes.size();
    bytes.resize(had + Chunk);
    ssize_t got = ::read(descriptor, bytes.data() + had, Chunk);
    int error = errno;
    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0 && error == EINTR) continue;
    if (got < 0) return false;
    if (got == 0 || enough(bytes)) return true;
  }
  return true;
}

// Reads until the text has ended or the file has; the parse refuses what
// has not ended within SavedFileLimit bytes.
bool ReadBounded(int descriptor, std::string& bytes) {
  return ReadUpToLimit(descriptor, bytes,
                       [](std::string_view read) { return SplitItems(read).ended; });
}

// Reads the whole text before anything is replaced, so that a file that
// cannot be read leaves every value as it was.
std::optional<SavedItems> ReadSavedFile(const ShortText& name) {
  int descriptor =
      ::open(FileSystemName(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string bytes;
  bool read = GivesItsBytesAtOnce(descriptor) && ReadBounded(descriptor, bytes);
  ::close(descriptor);
  if (!read) return std::nullopt;
  return ParseSavedValues(bytes);
}

// ---- Saving ------------------------------------------------------------

// A FIFO or a device takes the lines as they come, with nothing old to keep
// (/dev/null, a terminal, a reader at the other end of a FIFO). A FIFO that
// nobody reads is refused at once (the open fails) rather than waited on, and
// a reader that goes away makes the write fail instead of ending the
// program with SIGPIPE.
bool WriteToStream(const std::filesystem::path& path, const struct stat& named,
                   std::string_view lines) {
  int stream = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (stream < 0) return false;
  struct stat opened;
  bool written = false;
  if (::fstat(stream, &opened) == 0 && SameFile(named, opened)) {
    sigset_t brokenPipe, previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    written = WriteAll(stream, lines);
    timespec noWait{};
    if (!written) ::sigtimedwait(&brokenPipe, nullptr, &noWait);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  return ::close(stream) == 0 && written;
}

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

// A name for a file on its way to its place: hidden, and new in the folder.
std::string TemporaryName() {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = ".velmora-";
  for (int letter = 0; letter < 6; ++letter) name += Letters[random() % (sizeof Letters - 1)];
  return name;
}

constexpr int NameAttempts = 100;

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

enum class Outcome { Saved, Failed, InPlace };

// Puts the written unnamed file in the place of the old one. Between its
// name and the rename it is litter, so signals are held for that moment.
bool NameUnnamed(int file, const Place& place, const struct stat* old) {
  if (old == nullptr) return LinkUnnamed(file, place.folder(), place.name());  // never over another
  SignalsHeld held;
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryName();
    if (LinkUnnamed(file, place.folder(), temporary.c_str())) break;
    if (errno != EEXIST || attempt == NameAttempts) return false;
  }
  bool replaced = place.TakeName(temporary.c_str(), old);
  if (!replaced) ::unlinkat(place.folder(), temporary.c_str(), 0);
  return replaced;
}

// Where unnamed files are refused, a named one takes their part; signals
// are held from its creation until it has replaced the old file or is gone,
// so that none can be left behind.
Outcome ReplaceThroughNamedFile(const Place& place, const struct stat* old,
                                std::string_view lines) {
  SignalsHeld held;
  std::string temporary;
  int file = -1;
  for (int attempt = 0; file < 0 && attempt <= NameAttempts; ++attempt) {
    temporary = TemporaryName();
    file = ::openat(place.folder(), temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old ? 0600 : 0666);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) return old ? Outcome::InPlace : Outcome::Failed;
  Outcome outcome = old && !TakeOver(file, *old) ? Outcome::InPlace : Outcome::Saved;
  if (outcome == Outcome::Saved && !(WriteAll(file, lines) && ::fsync(file) == 0)) {
    outcome = Outcome::Failed;
  }
  if (::close(file) != 0 && outcome == Outcome::Saved) outcome = Outcome::Failed;
  if (outcome == Outcome::Saved && !place.TakeName(temporary.c_str(), old)) {
    outcome = Outcome::Failed;
  }
  if (outcome != Outcome::Saved) ::unlinkat(place.folder(), temporary.c_str(), 0);
  return outcome;
}

// Writes the lines to a new file in the folder and puts it in the place of
// `old` (nullptr: a name not yet taken), so that a failed write leaves the
// old file whole. InPlace when the new file cannot be made, or cannot be
// made what the old one was (a folder the user may not write, another
// user's file): the caller then writes the old file itself.
Outcome Replace(const Place& place, const struct stat* old, std::string_view lines) {
  if (!UnnamedFilesCanBeNamed()) return ReplaceThroughNamedFile(place, old, lines);
  int file = ::openat(place.folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, old ? 0600 : 0666);
  if (file < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {  // no unnamed files here
    return ReplaceThroughNamedFile(place, old, lines);
  }
  if (file < 0) return old ? Outcome::InPlace : Outcome::Failed;
  if (old && !TakeOver(file, *old)) {
    ::close(file);
    return Outcome::InPlace;
  }
  // Until it is named, the new file goes with its descriptor, whatever ends.
  bool saved = WriteAll(file, lines) && ::fsync(file) == 0 && NameUnnamed(file, place, old);
  ::close(file);
  return saved ? Outcome::Saved : Outcome::Failed;
}

// The old bytes, kept so that a write that fails part-way can be undone. A
// file larger than a load would take, or one the user may write but not
// read, is not written over: it could not be given back.
bool ReadWholeFile(int file, std::string& bytes) {
  return ::lseek(file, 0, SEEK_SET) == 0 &&
         ReadUpToLimit(file, bytes, [](std::string_view) { return false; }) &&
         bytes.size() <= SavedFileLimit;
}

bool WriteFromStart(int file, std::string_view bytes) {
  return ::lseek(file, 0, SEEK_SET) == 0 && WriteAll(file, bytes);
}

// Writes the lines over the old file itself, which keeps its owner, mode and
// every hard link; should they not all be written, the old bytes go back.
bool WriteInPlace(int file, std::string_view lines) {
  std::string before;
  if (!ReadWholeFile(file, before)) return false;
  SignalsHeld held;
  bool saved = WriteFromStart(file, lines) &&
               ::ftruncate(file, static_cast<off_t>(lines.size())) == 0 && ::fsync(file) == 0;
  if (!saved) {
    // Only what the failed write reached has changed, and that much of the
    // old bytes fits again under any limit that stopped it.
    WriteFromStart(file, before);
    [[maybe_unused]] int ignored = ::ftruncate(file, static_cast<off_t>(before.size()));
  }
  return saved;
}

// A file with extended attributes (an access list, say) would lose them
// to a replacement.
bool HasExtendedAttributes(int file) { return ::flistxattr(file, nullptr, 0) > 0; }

// Saves over an existing regular file: replaced when the replacement keeps
// everything about it, written in place otherwise (more than one hard link,
// extended attributes, a folder the user may not write, another user's
// file). A file the user may not write is refused, as it would be in place.
bool SaveOverFile(const std::filesystem::path& path, const struct stat& named,
                  std::string_view lines) {
  Place place(path);
  if (!place.Found()) return false;
  const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int file = ::openat(place.folder(), place.name(), O_RDWR | flags);
  if (file < 0 && errno == EACCES) file = ::openat(place.folder(), place.name(), O_WRONLY | flags);
  if (file < 0) return false;
  struct stat old;
  bool saved = false;
  if (::fstat(file, &old) == 0 && SameFile(named, old)) {
    Outcome outcome = Outcome::InPlace;
    if (old.st_nlink == 1 && !HasExtendedAttributes(file)) outcome = Replace(place, &old, lines);
    saved = outcome == Outcome::Saved || (outcome == Outcome::InPlace && WriteInPlace(file, lines));
  }
  ::close(file);
  return saved;
}

// A symbolic link is saved through, to the file it finally names, so that
// the link stays a link; a link to nothing names the file to create.
bool WriteSavedFile(Console& console, const ShortText& name, const SavedItems& items) {
  std::filesystem::path path(FileSystemName(name));
  if (ResolveLinks(path, false) != LinkWalk::Resolved) return false;
  std::string lines = SavedLines(items);
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0) {
    if (errno != ENOENT) return false;
    Place place(path);
    return place.Found() && Replace(place, nullptr, lines) == Outcome::Saved;
  }
  if (S_ISREG(named.st_mode)) return SaveOverFile(path, named, lines);
  if (S_ISFIFO(named.st_mode)) return WriteToStream(path, named, lines);
  if (S_ISCHR(named.st_mode)) {
    bool written = WriteToStream(path, named, lines);
    // A terminal (/dev/tty) now shows the lines over the program's screen.
    console.RedrawScreen();
    return written;
  }
  return false;  // a directory, a socket, a block device
}

void Refuse(Console& console, std::string_view message) {
  console.Write(message);
  console.Tone(370, 2000, console::ToneKind::Refusal);
}

}  // namespace

// No colour is set here: the prompt, the typed name and the message keep
// the blinking yellow the main menu left. The name is used whole.
void LoadValues(Console& console, ProgramState& state) {
  console.ClearWindow();
  console.MoveCursor(1, 13);
  console.Write("Name of file to load>");
  ShortText name = console.ReadLine(ShortText::Capacity);
  SavedItems items;
  if (name.empty()) {
    // No name: the sixteen lines are typed at the keyboard.
    for (ShortText& item : items) item = console.ReadLine(ShortText::Capacity);
  } else if (std::optional<SavedItems> read = ReadSavedFile(name)) {
    items = *read;
  } else {
    Refuse(console, "FILE DOES NOT EXIST!");
    return;
  }
  ReplaceItems(state, items);
}

void SaveValues(Console& console, ProgramState& state) {
  console.ClearWindow();
  console.MoveCursor(1, 13);
  console.Write("Name of file to output>");
  ShortText name = console.ReadLine(ShortText::Capacity);
  SavedItems items = CurrentItems(state);
  if (name.empty()) {
    // No name: the sixteen lines go to the screen, and stay there until a
    // key (both codes of a two-code key) lets the menu redraw over them.
    for (const ShortText& item : items) console.WriteLine(item);
    if (console.GetKey() == 0) console.GetKey();
    return;
  }
  if (!WriteSavedFile(console, name, items)) Refuse(console, "FILE CANNOT BE SAVED!");
}

}  // namespace velmora
