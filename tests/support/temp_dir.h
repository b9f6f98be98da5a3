// Fresh temporary folders, removed with all they hold when the test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

// Makes a fresh, empty directory under the system's temporary directory;
// `pattern` ends in XXXXXX.
inline std::filesystem::path MakeTemporaryDirectory(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return path;
}

// A fresh, empty directory, removed with all it holds when the object goes.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const char* pattern = "velmora-test-XXXXXX")
      : path_(MakeTemporaryDirectory(pattern)) {}
  ~TemporaryDirectory() {
    std::error_code ignored;
    // Give back write permission a test may have taken away, then remove.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A fresh directory that is the current directory for the life of the
// object, so a test's files (the results log among them) stay its own.
class TemporaryCurrentDirectory {
 public:
  TemporaryCurrentDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory_.path());
  }
  ~TemporaryCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
  TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

  const std::filesystem::path& path() const { return directory_.path(); }

 private:
  std::filesystem::path previous_;
  TemporaryDirectory directory_;  // made before, removed after the change of directory
};

}  // namespace testing_support
