// The descriptors this process has open, for the tests that check that a
// command leaves none open behind it: a long session would run out.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

namespace testing_support {

// Each open descriptor and the file it names.
using Descriptors = std::map<int, std::string>;

// Every open descriptor, with the file /proc/self/fd names for it ("open"
// where /proc cannot say). A new descriptor takes the lowest number free,
// so one left open shows far below the highest looked at.
inline Descriptors OpenDescriptors() {
  constexpr int HighestLookedAt = 1024;
  Descriptors open;
  for (int descriptor = 0; descriptor <= HighestLookedAt; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) < 0) continue;
    std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char target[4096];
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    open[descriptor] = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "open";
  }
  return open;
}

}  // namespace testing_support
