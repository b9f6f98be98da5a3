#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace velmora {

// Writes all of `bytes` to the file, going on after an interrupted write.
// False when a write fails (a full disk, say), maybe after a part of them.
inline bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace velmora
