// Memory that runs out in a run without a screen ends it with a message and
// status 1, never with an abort; other ends take their usual course.

#include "console/out_of_memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

TEST(RunSayingOutOfMemory, GivesTheRunsStatus) {
  EXPECT_EQ(console::RunSayingOutOfMemory("velmora", [] { return 7; }), 7);
}

TEST(RunSayingOutOfMemory, MemoryThatRunsOutIsStatus1WithAMessage) {
  ::testing::internal::CaptureStderr();
  int status = console::RunSayingOutOfMemory("velmora", []() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "velmora: out of memory\n");
  EXPECT_EQ(status, 1);
}

using RunSayingOutOfMemoryDeathTest = ::testing::Test;

[[noreturn]] void Fault() { throw std::logic_error("a fault of the program's"); }

// The runtime ends the program through std::terminate, with no exception,
// when not even the exception that would say memory ran out can be made.
TEST(RunSayingOutOfMemoryDeathTest, AnEndWithNoExceptionSaysOutOfMemory) {
  EXPECT_EXIT(console::RunSayingOutOfMemory("breskol-exact", []() -> int { std::terminate(); }),
              ::testing::ExitedWithCode(1), "^breskol-exact: out of memory\n$");
}

// Any other fault that ends in std::terminate is not taken for memory.
TEST(RunSayingOutOfMemoryDeathTest, AnEndWithAnExceptionTakesItsUsualCourse) {
  EXPECT_EXIT(console::RunSayingOutOfMemory("velmora", []() noexcept -> int { Fault(); }),
              ::testing::KilledBySignal(SIGABRT), "a fault of the program's");
}

}  // namespace
