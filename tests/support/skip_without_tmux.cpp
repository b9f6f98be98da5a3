// Linked into the test programs whose tests run tmux. A machine without tmux
// (a packager's builder, say) skips each of their tests with the reason
// instead of failing it. A listener does it for every test of the program;
// a skip before the test starts leaves its SetUp and body unrun.

#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

class SkipWithoutTmux : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    static const bool available = testing_support::TmuxOnPath();
    if (!available) GTEST_SKIP() << "tmux is not on PATH; this end-to-end test needs it";
  }
};

const bool skipWithoutTmuxInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipWithoutTmux);
  return true;
}();

}  // namespace
