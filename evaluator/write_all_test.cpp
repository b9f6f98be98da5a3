// Writes that meet a descriptor set not to block.

#include "evaluator/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/memory_file.h"

namespace {

using testing_support::MemoryFile;

TEST(WriteAll, WritesEveryByteOfAnyLength) {
  for (const std::string& bytes : {std::string(), std::string("x"), std::string(100000, 'y')}) {
    SCOPED_TRACE(bytes.size());
    MemoryFile file;
    EXPECT_TRUE(velmora::WriteAll(file.descriptor(), bytes));
    EXPECT_EQ(file.Content(), bytes);
  }
}

// Far more than a pipe holds, to a reader that takes it as it comes: the
// writer waits for room each time the pipe is full, and the waits together
// stay within the limit, as each ends when there is room.
TEST(WriteAll, WaitsForRoomAgainAndAgainWithinItsLimit) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string bytes(1024 * 1024, 'w');  // sixteen pipes full
  std::size_t read = 0;
  std::thread reader([&] {
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      read += static_cast<std::size_t>(got);
    }
  });
  EXPECT_TRUE(velmora::WriteAll(ends[1], bytes));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(read, bytes.size());
}

}  // namespace
