// The main of a harness built for coverage (VELMORA_COVERAGE): each
// argument is an input file or a folder of them, and every input is given
// to the harness once, folders in name order, so that a run over the seed
// corpus counts the same lines every time.
//
// Written here rather than taken from libFuzzer: libFuzzer comes only with
// clang, and its own replay (-runs=0) would then count coverage with clang's
// counters, a second toolchain beside the GCC one the rest of the suite's
// coverage uses. A harness that finds a fault aborts, as under libFuzzer;
// the input it was given is the last one named on standard error.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Gives the file's bytes to the harness; false if the file cannot be read.
bool Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

// The regular files of a folder, in name order; empty with an error set if
// it cannot be listed.
std::vector<fs::path> FilesIn(const fs::path& folder, std::error_code& error) {
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INPUT_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path named = argv[i];
    std::error_code error;
    std::vector<fs::path> inputs{named};
    if (fs::is_directory(named, error)) inputs = FilesIn(named, error);
    if (error) {
      std::fprintf(stderr, "%s: %s: %s\n", argv[0], named.c_str(), error.message().c_str());
      return 1;
    }
    for (const fs::path& input : inputs) {
      if (!Replay(input)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
        return 1;
      }
      ++replayed;
    }
  }
  std::fprintf(stderr, "%zu inputs replayed\n", replayed);
  return 0;
}
