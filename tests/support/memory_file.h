#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

// A file in memory with a descriptor, for a run that reads or writes
// descriptors: what it is given to read, or what it wrote.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view content = "") : descriptor_(memfd_create("test", 0)) {
    if (descriptor_ < 0) throw std::runtime_error("memfd_create failed");
    if (::write(descriptor_, content.data(), content.size()) !=
        static_cast<ssize_t>(content.size())) {
      throw std::runtime_error("write failed");
    }
    ::lseek(descriptor_, 0, SEEK_SET);
  }
  ~MemoryFile() { ::close(descriptor_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int descriptor() const { return descriptor_; }

  // Everything the file holds.
  std::string Content() const {
    std::string content;
    char buffer[4096];
    ssize_t count;
    for (off_t offset = 0; (count = ::pread(descriptor_, buffer, sizeof buffer, offset)) > 0;
         offset += count) {
      content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
  }

 private:
  int descriptor_;
};

}  // namespace testing_support
