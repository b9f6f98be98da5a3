/*
 * Checks at which byte a text must end for a load to take it, with files that end just within
 * SavedFileLimit or just past it. Each case carries its bytes and the expected outcome, and one
 * parameterized test parses them all.
 */
#include "evaluator/saved_values.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace {

// The limit on what a load reads: the text must end (its sixteenth line
// end, Ctrl-Z, or the end of the bytes) within its first bytes.
struct ParseCase {
  // Also becomes part of the test's name, so it must be unique and hold no spaces.
  const char* description;
  std::string bytes;
  bool loads;
  // Not compared when the case is refused.
  std::string firstItem;
};

// GoogleTest calls this to show a failing case by its description, not by a megabyte of bytes.
void PrintTo(const ParseCase& parse, std::ostream* out) { *out << parse.description; }

class ParseSavedValuesTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSavedValuesTest, TakesTextThatEndsWithinTheLimit) {
  std::optional<velmora::SavedItems> items = velmora::ParseSavedValues(GetParam().bytes);
  ASSERT_EQ(items.has_value(), GetParam().loads);
  if (items) {
    EXPECT_EQ((*items)[0], GetParam().firstItem);
  }
}

constexpr std::size_t Limit = velmora::SavedFileLimit;

// Limit - 16 letters and 16 line ends fill the limit exactly, so the text ends on its last byte;
// with 15 it is still open there and "more" gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, ParseSavedValuesTest,
    ::testing::Values(
        ParseCase{"NothingAtAll", "", true, ""},
        ParseCase{"ALineAsLongAsTheLimit", std::string(Limit, 'x'), true, std::string(255, 'x')},
        ParseCase{"ALineOneByteLonger", std::string(Limit + 1, 'x'), false, ""},
        ParseCase{"CtrlZAsTheLastByteWithin", std::string(Limit - 1, 'x') + "\x1a" + "yz", true,
                  std::string(255, 'x')},
        ParseCase{"CtrlZJustPastTheLimit", std::string(Limit, 'x') + "\x1a", false, ""},
        ParseCase{"TheSixteenthLineEndWithin",
                  std::string(Limit - 16, 'x') + std::string(16, '\n') + "more", true,
                  std::string(255, 'x')},
        ParseCase{"FifteenLineEndsWithin",
                  std::string(Limit - 15, 'x') + std::string(15, '\n') + "more", false, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& parse) { return parse.param.description; });

}  // namespace
