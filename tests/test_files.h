#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

// The whole of a file as bytes, or nothing when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes a file that holds `bytes` and nothing else.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Leaves a Unix socket named `name` behind, with nothing listening on it:
// a name that is neither a file nor a folder.
inline void MakeSocket(const char* name) {
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(listener);
}

// The sixteen lines a save writes of the values velmora starts with.
inline std::string StartValueLines() {
  std::string lines;
  for (int item = 0; item < 8; ++item) lines += "?\r\n";
  for (int item = 0; item < 8; ++item) lines += "???\r\n";
  return lines;
}

}  // namespace testing_support
