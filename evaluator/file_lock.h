#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// Advisory locks on whole files (flock), taken without waiting, and who
// holds one that another process has taken: how a program tells that a
// file it is about to empty is in use by another run.

namespace velmora {

// A descriptor closed when its holder ends. The lock of a file stays as
// long as a descriptor of it is open, so the results log is held this way
// for the whole run.
class HeldDescriptor {
 public:
  HeldDescriptor() = default;
  explicit HeldDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~HeldDescriptor();
  HeldDescriptor(HeldDescriptor&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  HeldDescriptor& operator=(HeldDescriptor&& other) noexcept;
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;

  int get() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

enum class LockOutcome {
  Taken,
  HeldElsewhere,  // by another open of the file, in this process or another
  Unsupported,    // the file system keeps no such locks: none is taken
};

// An exclusive lock on the file open as `descriptor`, taken at once or not
// at all. It lasts until every descriptor of this open is closed.
LockOutcome LockWithoutWaiting(int descriptor);

// Whether the two descriptors are open on one file (a descriptor below 0
// is on none).
bool SameFileOpen(int first, int second);

// The process holding a flock on the file with this device and inode, as
// the text of /proc/locks lists it (a blocked waiter's "->" line does not
// count); nothing when no line names it.
std::optional<pid_t> FlockHolderIn(std::string_view locks, dev_t device, ino_t inode);

// The same for the file open as `descriptor`, from /proc/locks; nothing
// without /proc, or when the holder is out of this process's sight.
std::optional<pid_t> FlockHolder(int descriptor);

// The name a process runs as (/proc/PID/comm), if it can be read.
std::optional<std::string> ProcessName(pid_t process);

}  // namespace velmora
