/*
 * Takes flock locks without blocking and finds out from /proc who holds one. FlockHolder turns a
 * descriptor into a device and inode, FlockHolderIn looks for them in the lines of /proc/locks,
 * and ProcessName turns a pid into a name. These lookups are snapshots, so a holder may be gone by
 * the time its pid is used.
 */
#include "evaluator/file_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

namespace velmora {

namespace {

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

// from_chars stops at the first character it can't use, so the end is compared too: 12x fails
// although 12 was read.
template <typename Number>
bool ParseWhole(std::string_view text, Number& number, int base = 10) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number, base);
  return error == std::errc() && stop == end && !text.empty();
}

// "MAJOR:MINOR:INODE", the device in hexadecimal as the kernel writes it.
bool NamesFile(std::string_view word, dev_t device, ino_t inode) {
  std::size_t first = word.find(':');
  if (first == std::string_view::npos) return false;
  std::size_t second = word.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  // Each read only where the one before it parsed.
  unsigned int major{}, minor{};
  unsigned long long number{};
  // fe:00:10952921 gives major 254, minor 0 and inode 10952921. The device has to match as well,
  // since inode numbers repeat across file systems.
  return ParseWhole(word.substr(0, first), major, 16) &&
         ParseWhole(word.substr(first + 1, second - first - 1), minor, 16) &&
         ParseWhole(word.substr(second + 1), number) && makedev(major, minor) == device &&
         number == inode;
}

std::optional<std::string> ReadWhole(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

HeldDescriptor::~HeldDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Without the self check, moving an object onto itself would close the descriptor it keeps. The
// source drops to -1 so that its destructor doesn't close the same descriptor again.
HeldDescriptor& HeldDescriptor::operator=(HeldDescriptor&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

LockOutcome LockWithoutWaiting(int descriptor) {
  for (;;) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return LockOutcome::Taken;
    // An interrupting signal says nothing about the lock, so the call is repeated.
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::Unsupported;
  }
}

bool SameFileOpen(int first, int second) {
  struct stat one, other;
  if (first < 0 || second < 0 || ::fstat(first, &one) != 0 || ::fstat(second, &other) != 0) {
    return false;
  }
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A line: "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952921 0 EOF".
std::optional<pid_t> FlockHolderIn(std::string_view locks, dev_t device, ino_t inode) {
  while (!locks.empty()) {
    std::size_t end = locks.find('\n');
    std::vector<std::string_view> words = Words(locks.substr(0, end));  // [0], its number, unread
    locks.remove_prefix(end == std::string_view::npos ? locks.size() : end + 1);
    pid_t holder{};  // read only where it parsed
    // The count comes first because words[5] is read next. A waiter's line has -> as words[1] and
    // so fails the FLOCK test.
    if (words.size() >= 6 && words[1] == "FLOCK" && NamesFile(words[5], device, inode) &&
        ParseWhole(words[4], holder) && holder > 0) {
      return holder;
    }
  }
  return std::nullopt;
}

std::optional<pid_t> FlockHolder(int descriptor) {
  struct stat file;
  if (::fstat(descriptor, &file) != 0) return std::nullopt;
  return FlockHolderIn(ReadWhole("/proc/locks").value_or(""), file.st_dev, file.st_ino);
}

std::optional<std::string> ProcessName(pid_t process) {
  std::string path = "/proc/" + std::to_string(process) + "/comm";
  std::optional<std::string> name = ReadWhole(path.c_str());
  // The file can open and still yield nothing when the process ends before the read, and back()
  // needs at least one character.
  if (!name || name->empty()) return std::nullopt;
  if (name->back() == '\n') name->pop_back();
  return name;
}

}  // namespace velmora
