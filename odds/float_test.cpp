/*
 * Checks the floating-point odds against exact GMP arithmetic: an extended float is turned into
 * the rational number it stands for, and its relative error from the true factorial, count or
 * percentage is held to the number of roundings made. The shown texts are checked apart from that,
 * to one unit of the 18th digit and against fixed results, and the shared dialogue tests run with
 * FloatVariant.
 */
#include "odds/float.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/odds_dialogue.h"

namespace testing_support {
namespace {

INSTANTIATE_TEST_SUITE_P(Float, SharedDialogueTest, ::testing::Values(&odds::FloatVariant),
                         [](const auto&) { return std::string("Float"); });

// The exact value of an extended float.
mpq_class ExactValue(long double x) {
  int exponent = 0;
  long double fraction = std::frexp(x, &exponent);  // x = fraction * 2^exponent
  // For a positive x the fraction lies in [0.5, 1), so scaling by 2^64 gives a whole number that
  // fits 64 unsigned bits and loses none; x must be finite and not negative. For 3, which is 0.75
  // * 2^2, the significand is 3 * 2^62 and the exponent becomes -62, which gives 3 back.
  mpz_class significand(static_cast<unsigned long>(std::ldexp(fraction, 64)));
  exponent -= 64;
  mpq_class value(significand);
  if (exponent >= 0) {
    mpz_class scaled = significand << exponent;
    value = scaled;
  } else {
    mpz_class divisor = mpz_class(1) << -exponent;
    value = mpq_class(significand, divisor);
    value.canonicalize();
  }
  return value;
}

mpz_class Binomial(int n, int k) {
  mpz_class count;
  mpz_bin_uiui(count.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  return count;
}

mpz_class Factorial(int m) {
  mpz_class factorial;
  mpz_fac_ui(factorial.get_mpz_t(), static_cast<unsigned long>(m));
  return factorial;
}

// |approximate - exact| / exact
double RelativeError(long double approximate, const mpq_class& exact) {
  // The difference is taken between rationals, so nothing is rounded before get_d; `exact` must
  // not be zero.
  mpq_class relative = (ExactValue(approximate) - exact) / exact;
  return std::fabs(relative.get_d());
}

mpq_class HundredOver(const mpz_class& count) {
  mpq_class percentage(mpz_class(100), count);
  percentage.canonicalize();
  return percentage;
}

// One rounding to the 64-bit significand is off by at most this much.
constexpr double UnitRoundoff = 0x1p-64;

// Factors of two cost no significand bits: 25! has 84 bits, 22 of them trailing zeros, which
// leaves 62. 26! would need 66.
TEST(ExtendedFactorialTest, IsExactWhileTheProductFitsTheSignificand) {
  for (int m = 0; m <= 25; ++m) {
    EXPECT_EQ(ExactValue(odds::ExtendedFactorial(static_cast<std::uint16_t>(m))),
              mpq_class(Factorial(m)))
        << m << "!";
  }
}

TEST(ExtendedFactorialTest, StaysWithinOneRoundingPerMultiplicationUpTo1500) {
  for (int m : {26, 50, 145, 146, 500, 1000, 1499, 1500}) {
    long double factorial = odds::ExtendedFactorial(static_cast<std::uint16_t>(m));
    ASSERT_TRUE(std::isfinite(factorial)) << m << "!";
    EXPECT_LE(RelativeError(factorial, Factorial(m)), (m - 1) * UnitRoundoff) << m << "!";
  }
}

// The k values tried for each n: both ends, the middle and a few between.
std::vector<int> SpreadOfItems(int n) {
  std::vector<int> items;
  for (int k : {1, 2, 3, 6, n / 4, n / 3, n / 2, n / 2 + 1, n - 2, n - 1, n}) {
    // Only candidates above the last one kept are taken, so the list rises without duplicates: n =
    // 10 gives 1, 2, 3, 6, 8, 9, 10.
    if (k >= 1 && k <= n && (items.empty() || items.back() < k)) items.push_back(k);
  }
  return items;
}

TEST(FloatOddsTest, ShownCountsBelowTenToThe36AgreeWithTheExactCountTo18Digits) {
  for (int n = 2; n <= 145; ++n) {
    for (int k : SpreadOfItems(n)) {
      mpz_class exact = Binomial(n, k);
      if (exact >= mpz_class("1000000000000000000000000000000000000")) continue;
      ShortText shown = odds::FloatOddsTexts(n, k).Combinations;
      mpz_class shownCount(std::string(shown.view()), 10);
      // One unit of the 18th significant digit of the exact count.
      std::size_t digits = exact.get_str().size();
      // A count of up to 18 digits leaves the unit at 1, so it must be shown exactly. 100 picking
      // 50 has 30 digits, so its unit is 10^12.
      mpz_class unit = 1;
      for (std::size_t power = 18; power < digits; ++power) unit *= 10;
      mpz_class difference = abs(shownCount - exact);
      EXPECT_LT(difference, unit) << n << " picking " << k << ": " << shown.view();
    }
  }
}

TEST(FloatOddsTest, CountAndPercentageStayWithinTheirRoundingsUpTo1500) {
  // k! and the k factors of n! above (n-k)! each round once per
  // multiplication; the product, the quotients and the percentage once each.
  for (int n = 2; n <= 1500; n += 37) {
    for (int k : SpreadOfItems(n)) {
      odds::ExtendedOdds odds = odds::FloatOdds(n, k);
      mpz_class exact = Binomial(n, k);
      // FloatOdds forms n! by way of the same rounded (n-k)! it divides by, so that error cancels
      // and the bound grows with k, not n. The percentage adds two roundings, the reciprocal and
      // the product with 100.
      double bound = (2 * k + 4) * UnitRoundoff;
      EXPECT_LE(RelativeError(odds.Combinations, exact), bound) << n << " picking " << k;
      EXPECT_LE(RelativeError(odds.Percentage, HundredOver(exact)), bound + 2 * UnitRoundoff)
          << n << " picking " << k;
    }
  }
}

struct FloatResultCase {
  int objects;
  int items;
  const char* count;
  const char* percentage;
};

TEST(FloatDialogueTest, ShowsTheCountAndEighteenDecimalsOfThePercentage) {
  const FloatResultCase cases[] = {
      {36, 6, "1947792", "0.000051340184167509"},  // the line is 79 characters
      {36, 1, "36", "2.777777777777777780"},
      {3, 1, "3", "33.333333333333333300"},
      {2, 1, "2", "50.000000000000000000"},
      {10, 10, "1", "100.000000000000000000"},  // 80 characters before the "%"
      {100, 50, "100891344545564193000000000000", "0.000000000000000000"},
      {200, 100, " 9.05485146561032812E+0058", "0.000000000000000000"},
      // 1500 picking 750 is 7.2246289244893021703E+449: the last digit is off by one.
      {1500, 750, " 7.22462892448930218E+0449", "0.000000000000000000"},
  };
  for (const FloatResultCase& result : cases) {
    SCOPED_TRACE(std::to_string(result.objects) + " picking " + std::to_string(result.items));
    OddsSession session;
    ExpectOneCycle(session, odds::FloatVariant, result.objects, result.items, "1", result.count,
                   result.percentage);
    EXPECT_TRUE(session.terminal.Tones().empty());
  }
}

TEST(FloatDialogueTest, ShowsNoWaitLine) {
  OddsSession session;
  session.terminal.Type("1500\r750\rn\r");
  EXPECT_EQ(session.Run(odds::FloatVariant), 0);
  // Looks through each screen the run showed, since a line since overwritten would be missing from
  // the last.
  for (const console::Screen& screen : session.terminal.Shown()) {
    for (int row = 7; row <= 25; ++row) {
      EXPECT_EQ(screen.Row(row).find("Please wait"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace testing_support
