// Memory that runs short in the middle of a run, as when another program
// takes what is left or a limit is reached: for the tests of what a
// program does when an allocation fails. Use it in a child process
// (RunInChild), so that the limit and the allocator's settings stay there.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/sanitizers.h"

namespace testing_support {

// AddressSanitizer's allocator ends the program where memory runs out,
// rather than have the allocation fail.
inline constexpr bool AllocationsCannotFail = AddressSanitizer;

// The address space the process has mapped, in bytes.
inline rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// From Start until Restore (or the end of the object), the process may map
// only `headroom` bytes more: the heap is first given back to the system and
// then grows only by what is asked, so that what the heap had spare does
// not blur where memory runs out.
class ShortMemory {
 public:
  explicit ShortMemory(rlim_t headroom) : headroom_(headroom) {}
  ~ShortMemory() { Restore(); }
  ShortMemory(const ShortMemory&) = delete;
  ShortMemory& operator=(const ShortMemory&) = delete;

  bool Start() {
    if (limited_ || getrlimit(RLIMIT_AS, &before_) != 0) return limited_;
    mallopt(M_TOP_PAD, 0);
    malloc_trim(0);
    rlimit limit = before_;
    limit.rlim_cur = MappedBytes() + headroom_;
    limited_ = setrlimit(RLIMIT_AS, &limit) == 0;
    return limited_;
  }
  // Room again, for what the process does as it ends (its coverage
  // counters, say).
  void Restore() {
    if (limited_) setrlimit(RLIMIT_AS, &before_);
    limited_ = false;
  }

 private:
  rlim_t headroom_;
  rlimit before_{};
  bool limited_ = false;
};

}  // namespace testing_support
