#include "odds/extended_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/generated_locale.h"
#include "tests/support/temp_dir.h"

namespace {

struct FormatCase {
  long double x;
  int decimals;
  const char* text;
};

const FormatCase FormatCases[] = {
    // counts, with 0 decimals
    {1947792.0L, 0, "1947792"},
    {1.0L, 0, "1"},
    {0.0L, 0, "0"},
    {1234567890123456789.0L, 0, "1234567890123456790"},  // the 19th digit rounded off
    {123456789012345678901234567890.0L, 0, "123456789012345679000000000000"},
    {1e35L, 0, "100000000000000000000000000000000000"},
    // 10 to the power 36 and above: scientific, with a blank or "-" first
    {1e36L, 0, " 1.00000000000000000E+0036"},
    {-1e36L, 5, "-1.00000000000000000E+0036"},
    {9.999999999999999999e35L, 0, " 1.00000000000000000E+0036"},  // rounds up into it
    {90548514656103281165404177077484163874504589675413336841320.0L, 0,
     " 9.05485146561032812E+0058"},
    {4.8e4114L, 18, " 4.80000000000000000E+4114"},
    // percentages, 20 decimals asked for and 18 written
    {100.0L / 1947792.0L, 20, "0.000051340184167509"},
    {100.0L / 3.0L, 20, "33.333333333333333300"},
    {50.0L, 20, "50.000000000000000000"},
    {100.0L, 20, "100.000000000000000000"},
    {2.0L / 3.0L, 20, "0.666666666666666667"},
    {1e-446L, 20, "0.000000000000000000"},
    {1.5L, 19, "1.500000000000000000"},
    // rounding half up at the last decimal, the carry running left
    {0.5L, 0, "1"},
    {0.4L, 0, "0"},
    {0.05L, 1, "0.1"},
    {0.006L, 1, "0.0"},  // two places beyond the last decimal
    {9.96L, 1, "10.0"},
    {9.6L, 0, "10"},  // the carry out of the only digit kept, the one dropped not 0
    {999.5L, 0, "1000"},
    {1.25L, 1, "1.3"},
    {0.000123456789012345678901L, 10, "0.0001234568"},
    {-2.5L, 0, "-3"},
    {-0.001L, 2, "-0.00"},
    {-1.75L, 1, "-1.8"},
    {12.5L, 3, "12.500"},
    // a decimal count below 0 is taken as 0
    {7.25L, -2, "7"},
};

void ExpectEveryCase() {
  for (const FormatCase& format : FormatCases) {
    EXPECT_EQ(odds::FormatFixed(format.x, format.decimals).view(), format.text)
        << static_cast<double>(format.x) << " with " << format.decimals << " decimals";
  }
}

TEST(FormatFixedTest, WritesEighteenSignificantDigitsInFixedOrScientificNotation) {
  ExpectEveryCase();
}

// The program sets only the character type from the user's locale; even a
// locale set whole must change no digit.
TEST(FormatFixedTest, WritesTheSameUnderALocaleWhoseDecimalPointIsNoSingleByte) {
  testing_support::TemporaryDirectory locales;
  std::string whyNot = testing_support::GenerateMultiByteDecimalPointLocale(locales.path());
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  std::string previous = std::setlocale(LC_ALL, nullptr);
  setenv("LOCPATH", locales.path().c_str(), 1);
  const char* set = std::setlocale(LC_ALL, testing_support::MultiByteDecimalPointLocale);
  unsetenv("LOCPATH");
  if (set == nullptr) GTEST_SKIP() << "the generated locale could not be set";
  EXPECT_GT(std::strlen(std::localeconv()->decimal_point), 1u);
  ExpectEveryCase();
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
