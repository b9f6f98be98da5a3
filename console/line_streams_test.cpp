// Lines in and out of a run without a screen, on descriptors another
// program may have set not to block, and the message lines on standard
// error.

#include "console/line_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/interrupting_signal.h"
#include "tests/support/memory_file.h"

namespace {

using testing_support::MemoryFile;

// A pipe whose ends are closed with the object.
struct Pipe {
  Pipe() {
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  void SetNotBlocking(int end) { fcntl(ends[end], F_SETFL, fcntl(ends[end], F_GETFL) | O_NONBLOCK); }
  void Close(int end) {
    close(ends[end]);
    ends[end] = -1;
  }
  int ends[2] = {-1, -1};
};

std::string NumberedLines(int count) {
  std::string lines;
  for (int line = 1; line <= count; ++line) lines += "line " + std::to_string(line) + "\n";
  return lines;
}

// Far more than a pipe holds, to a reader that takes its time: every line
// arrives, in order, although the writer is told again and again that the
// pipe is full.
TEST(LineOutput, WaitsForAFullPipeThatDoesNotBlock) {
  Pipe pipe;
  pipe.SetNotBlocking(1);
  std::string read;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe.ends[0], buffer, sizeof buffer)) > 0;) {
      read.append(buffer, static_cast<std::size_t>(got));
    }
  });
  {
    console::LineOutput output(pipe.ends[1], false);
    for (int line = 1; line <= 50000; ++line) output.Line("line ", std::to_string(line));
    EXPECT_TRUE(output.Flush());
    EXPECT_FALSE(output.Failed());
  }
  pipe.Close(1);
  reader.join();
  EXPECT_EQ(read, NumberedLines(50000));
}

// Lines are kept and written in blocks as they grow, each block ending at
// a line end, not all at the end: one short line waits for Flush, most of
// a megabyte of them is written before it.
TEST(LineOutput, WritesWholeLinesInBlocksAsTheyGrow) {
  MemoryFile file;
  console::LineOutput output(file.descriptor(), false);
  output.Line("line 1");
  EXPECT_EQ(file.Content(), "");
  for (int line = 2; line <= 100000; ++line) output.Line("line ", std::to_string(line));
  const std::string all = NumberedLines(100000);
  std::string before = file.Content();
  EXPECT_GT(before.size(), all.size() / 2);
  EXPECT_TRUE(all.starts_with(before));
  EXPECT_EQ(before.back(), '\n');
  EXPECT_TRUE(output.Flush());
  EXPECT_EQ(file.Content(), all);
}

// Input that comes later on a pipe that does not block: the reader waits
// for it rather than taking the empty pipe for the end.
TEST(LineInput, WaitsForInputOnAPipeThatDoesNotBlock) {
  Pipe pipe;
  pipe.SetNotBlocking(0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(pipe.ends[1], "A+B\r\n", 5), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(pipe.ends[1], "C", 1), 1);
    pipe.Close(1);
  });
  MemoryFile out;
  console::LineOutput output(out.descriptor(), false);
  console::LineInput input(pipe.ends[0]);
  console::InputLine line;
  std::vector<std::string> lines;
  while (input.Next(line, output)) lines.emplace_back(line.text);
  writer.join();
  EXPECT_EQ(lines, (std::vector<std::string>{"A+B", "C"}));
  EXPECT_EQ(input.Error(), 0);
}

// A program on the far end of both pipes (a coprocess) sends the next line
// only once it has the answer to the last: each answer is written before
// the reader waits for more input.
TEST(LineInput, WritesTheAnswersSoFarBeforeItWaitsForMore) {
  Pipe pipe;
  MemoryFile out;
  bool answered = false;
  std::thread writer([&] {
    EXPECT_EQ(::write(pipe.ends[1], "1\n", 2), 2);
    // Ample time for the answer; without it the writer goes on all the same.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(answered = out.Content() == "answer 1\n") &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(::write(pipe.ends[1], "2\n", 2), 2);
    pipe.Close(1);
  });
  console::LineOutput output(out.descriptor(), false);
  console::LineInput input(pipe.ends[0]);
  console::InputLine line;
  while (input.Next(line, output)) output.Line("answer ", line.text);
  writer.join();
  EXPECT_TRUE(answered) << "the first answer waited for the second line";
  EXPECT_TRUE(output.Flush());
  EXPECT_EQ(out.Content(), "answer 1\nanswer 2\n");
}

// All that fills a pipe that blocks, written through a moment of not
// blocking.
std::string Fill(int end) {
  fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'f');
  std::string filled;
  for (ssize_t put; (put = ::write(end, block.data(), block.size())) > 0;) {
    filled.append(block, 0, static_cast<std::size_t>(put));
  }
  fcntl(end, F_SETFL, fcntl(end, F_GETFL) & ~O_NONBLOCK);
  return filled;
}

// A transfer that waits on a pipe (a write to a full one, a read from an
// empty one) and is interrupted there by a signal whose handler returns.
struct InterruptedCase {
  const char* name;
  bool writes;
  std::function<std::string(int end)> transfer;  // what it ends with
  std::string said;                              // which is this
  std::string bytes;  // what arrives behind the pipe's filling, or what it reads
};

void PrintTo(const InterruptedCase& interrupted, std::ostream* out) { *out << interrupted.name; }

class InterruptedTransfer : public ::testing::TestWithParam<InterruptedCase> {};

TEST_P(InterruptedTransfer, GoesOnAfterTheSignal) {
  const InterruptedCase& given = GetParam();
  Pipe pipe;
  testing_support::InterruptingSignal signal;
  std::string filled = given.writes ? Fill(pipe.ends[1]) : "";
  std::string arrived;
  std::thread other([&] {
    signal.SendWhenItWaits();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // for it to land first
    if (given.writes) {
      char buffer[4096];
      for (ssize_t got; (got = ::read(pipe.ends[0], buffer, sizeof buffer)) > 0;) {
        arrived.append(buffer, static_cast<std::size_t>(got));
      }
    } else {
      EXPECT_EQ(::write(pipe.ends[1], given.bytes.data(), given.bytes.size()),
                static_cast<ssize_t>(given.bytes.size()));
      pipe.Close(1);
    }
  });
  std::string said = given.transfer(pipe.ends[given.writes ? 1 : 0]);
  if (given.writes) pipe.Close(1);
  other.join();
  EXPECT_EQ(said, given.said);
  if (given.writes) {
    EXPECT_EQ(arrived, filled + given.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, InterruptedTransfer,
    ::testing::Values(
        InterruptedCase{"LineOutput",
                        true,
                        [](int end) {
                          console::LineOutput output(end, false);
                          output.Line("A+B");
                          return output.Flush() ? "flushed" : std::strerror(output.Error());
                        },
                        "flushed", "A+B\n"},
        InterruptedCase{"WriteMessage",
                        true,
                        [](int end) {
                          console::WriteMessage(end, "velmora", "out of memory");
                          return std::string("said");
                        },
                        "said", "velmora: out of memory\n"},
        InterruptedCase{"LineInput",
                        false,
                        [](int end) {
                          MemoryFile out;
                          console::LineOutput output(out.descriptor(), false);
                          console::LineInput input(end);
                          console::InputLine line;
                          std::string lines;
                          while (input.Next(line, output)) lines.append(line.text).append(";");
                          return lines + (input.Error() != 0 ? std::strerror(input.Error()) : "");
                        },
                        "A+B;C;", "A+B\nC\n"}),
    [](const ::testing::TestParamInfo<InterruptedCase>& param) { return param.param.name; });

struct MessageCase {
  const char* description;
  std::string message;
  std::string said;
  const char* locale = "C";  // its character type
};

void PrintTo(const MessageCase& message, std::ostream* out) { *out << message.description; }

class WriteMessage : public ::testing::TestWithParam<MessageCase> {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, GetParam().locale) == nullptr) {
      GTEST_SKIP() << "no locale " << GetParam().locale;
    }
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_ = std::setlocale(LC_CTYPE, nullptr);
};

TEST_P(WriteMessage, SaysOneLineBehindTheProgramsName) {
  MemoryFile error;
  console::WriteMessage(error.descriptor(), "velmora", GetParam().message);
  EXPECT_EQ(error.Content(), GetParam().said);
}

const std::string LongMessage(4000, 'x');

// Texts a terminal can show stay as they are; every other byte is \xNN.
INSTANTIATE_TEST_SUITE_P(
    Messages, WriteMessage,
    ::testing::Values(
        MessageCase{"plain", "out of memory", "velmora: out of memory\n"},
        MessageCase{"control characters shown, not sent",
                    std::string("a\r\n\x1b[2Jb\x7f\0c", 11),
                    "velmora: a\\x0D\\x0A\\x1B[2Jb\\x7F\\x00c\n"},
        MessageCase{"longer than a message line: cut, still one line",
                    LongMessage,
                    "velmora: " +
                        LongMessage.substr(0, console::MessageLineCapacity - 1 - 9) + "\n"},
        MessageCase{"C locale: no byte beyond ASCII is text", "'\xff' \xc3\xa9 \xc2\xbd ~",
                    "velmora: '\\xFF' \\xC3\\xA9 \\xC2\\xBD ~\n"},
        MessageCase{"UTF-8: its characters as they are",
                    "\xc3\xa9 \xc2\xbd \xe2\x82\xac \xf0\x9f\x98\x80",
                    "velmora: \xc3\xa9 \xc2\xbd \xe2\x82\xac \xf0\x9f\x98\x80\n", "C.UTF-8"},
        MessageCase{"UTF-8: bytes of no character", "'\xff' \x80 \xc0\x80 \xed\xa0\x80",
                    "velmora: '\\xFF' \\x80 \\xC0\\x80 \\xED\\xA0\\x80\n", "C.UTF-8"},
        MessageCase{"UTF-8: a sequence cut short, then text", "\xe2\x82 \xc3",
                    "velmora: \\xE2\\x82 \\xC3\n", "C.UTF-8"},
        MessageCase{"UTF-8: control characters beyond ASCII and unassigned ones",
                    "a\xc2\x85" "b\xc2\x9b" "c\xe2\x80\xa8" "d\xcd\xb8",
                    "velmora: a\\xC2\\x85b\\xC2\\x9Bc\\xE2\\x80\\xA8d\\xCD\\xB8\n", "C.UTF-8"}),
    [](const ::testing::TestParamInfo<MessageCase>& param) { return std::to_string(param.index); });

}  // namespace
