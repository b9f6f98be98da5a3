#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

namespace velmora {

// How long a write may wait in all for a descriptor that cannot take bytes
// at once (a pipe whose reader is slow, a terminal held by Ctrl-S): long
// enough for a reader that is merely busy, short enough that nothing hangs.
inline constexpr std::chrono::milliseconds WriteWaitLimit{2000};

// Writes all of `bytes` to the descriptor, going on after interrupted and
// partial writes and waiting (up to WriteWaitLimit in all) where a write
// would block. False when a write fails (a full disk, a file-size limit, a
// reader gone), maybe after a part of them.
inline bool WriteAll(int descriptor, std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + WriteWaitLimit;
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // No Linux descriptor answers a write of some bytes with 0 (below); one
    // that did would fail here too, after the wait.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{descriptor, POLLOUT, 0};  // its revents are poll's to set
      if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
      continue;
    }
    if (written <= 0) return false;  // no descriptor takes nothing without an error
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace velmora
