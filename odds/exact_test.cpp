/*
 * Runs the shared dialogue tests with the exact variant, then checks its own long results, wait
 * line and arithmetic. The dialogue tests type a whole session ahead, run it and read rows from
 * the recorded screens. The last test calls ExactOdds directly and measures it against GMP's
 * binomial coefficients. ValueOf turns a percentage text into a fraction, so that this comparison
 * adds no rounding of its own.
 */
#include "odds/exact.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/odds_dialogue.h"

namespace testing_support {
namespace {

// The parameter is the variant's address, which the shared tests reach through GetParam(); the
// lambda names the instance in place of an index.
INSTANTIATE_TEST_SUITE_P(Exact, SharedDialogueTest, ::testing::Values(&odds::ExactVariant),
                         [](const auto&) { return std::string("Exact"); });

// 60 characters long, so the percentage begins in column 61 and wraps at column 80.
constexpr std::string_view OddsLeadIn =
    "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN ONE GUESS=";

struct ExactResultCase {
  int objects;
  int items;
  std::string count;
  std::string percentage;
};

// Multiplying by "100" keeps the reciprocal's number of decimals. 1/3 cut to 252 characters is a
// point and 251 threes, which gives "33.", 249 threes and "00"; .5 gives "50.0", and a whole 1
// gives "100" without a point.
TEST(ExactDialogueTest, ShowsTheTextsTheLibraryReturns) {
  const ExactResultCase cases[] = {
      {3, 1, "3", "33." + std::string(249, '3') + "00"},
      {36, 1, "36", "2." + std::string(249, '7') + "00"},
      {2, 1, "2", "50.0"},  // the one count divided by "1"
      {10, 10, "1", "100"},
  };
  for (const ExactResultCase& result : cases) {
    SCOPED_TRACE(std::to_string(result.objects) + " picking " + std::to_string(result.items));
    OddsSession session;
    ExpectOneCycle(session, odds::ExactVariant, result.objects, result.items, "ONE", result.count,
                   result.percentage);
  }
}

TEST(ExactDialogueTest, ThirtySixPickingSixFillsFourRowsWithTheCutPercentage) {
  OddsSession session;
  session.terminal.Type("36\r6\rn\r");
  EXPECT_EQ(session.Run(odds::ExactVariant), 0);
  EXPECT_EQ(session.Row(9),
            Padded("TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792"));
  std::string line;
  for (int row = 10; row <= 13; ++row) line += session.Row(row);
  // Lead-in, percentage and "%" take 60 + 251 + 1 = 312 columns: three full rows and 72 columns of
  // the fourth. Cutting here drops that row's trailing blanks.
  line.resize(OddsLeadIn.size() + 251 + 1);
  ASSERT_EQ(line.substr(0, OddsLeadIn.size()), OddsLeadIn);
  std::string percentage = line.substr(OddsLeadIn.size(), 251);
  EXPECT_EQ(percentage.substr(0, 29), ".0000513401841675086456870138");
  EXPECT_EQ(percentage.substr(251 - 13), "0437500513400");
  // The search starts at 1 to step over the leading point.
  EXPECT_EQ(percentage.find_first_not_of("0123456789", 1), std::string::npos);
  EXPECT_EQ(line.back(), '%');
  EXPECT_EQ(session.Row(13).substr(72), std::string(8, ' '));
  EXPECT_EQ(session.Row(14), Padded("CALCULATE MORE ODDS (Y/N)?n"));
}

TEST(ExactDialogueTest, ShowsTheBlinkingWaitLineWhileCalculating) {
  OddsSession session;
  session.terminal.Type("36\r6\rn\r");
  EXPECT_EQ(session.Run(odds::ExactVariant), 0);
  const std::string waitLine = "Please wait---Calculating odds!";
  int shownWaiting = 0;
  for (const console::Screen& screen : session.terminal.Shown()) {
    if (screen.Row(10) != Padded(waitLine)) continue;
    ++shownWaiting;
    EXPECT_EQ(screen.Row(9), Padded("# OF ITEMS PICKING FROM OBJECTS ?6"));
    for (int column = 1; column <= static_cast<int>(waitLine.size()); ++column) {
      // 133 is 128 for blinking plus 5 for magenta; the dialogue asks for it as colour 21, 16 + 5.
      EXPECT_EQ(screen.At(column, 10).attribute, 133) << column;  // magenta, blinking
    }
  }
  // Without this count the test would pass even if no screen ever showed the line.
  EXPECT_EQ(shownWaiting, 1);
  // The results are written in light grey again.
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(session.terminal.ScreensAtKeys().back().At(column, 10).attribute, 7) << column;
  }
}

// The value of a decimal text of digits with at most one point.
mpq_class ValueOf(std::string_view text) {
  // "12.50" becomes 1250 over 100, and ".5" becomes 5 over 10. Without a point, `point` is npos
  // and the next line takes the whole text.
  std::size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  mpz_class scale = 1;
  if (point != std::string_view::npos) {
    std::string_view fraction = text.substr(point + 1);
    digits += fraction;
    for (std::size_t digit = 0; digit < fraction.size(); ++digit) scale *= 10;
  }
  // Base 10 is given because GMP would otherwise read digits with a leading zero as octal.
  mpq_class value(mpz_class(digits.empty() ? "0" : digits, 10), scale);
  value.canonicalize();
  return value;
}

// Zeros at the end count too: "50.0" has 1 and "100" has 0.
std::size_t FractionDigits(std::string_view text) {
  std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

TEST(ExactOddsTest, CountsEqualTheBinomialCoefficientsAndPercentagesAreItsCutReciprocal) {
  for (int n = 2; n <= 145; ++n) {
    // For small n some of these repeat or fall outside 1 to n, such as n / 4 = 0 for n = 2, and
    // are skipped below. k = n takes the branch of ExactOdds that avoids computing n! twice.
    for (int k : {1, 2, 3, 6, n / 4, n / 3, n / 2, n / 2 + 1, n - 2, n - 1, n}) {
      if (k < 1 || k > n) continue;
      SCOPED_TRACE(std::to_string(n) + " picking " + std::to_string(k));
      mpz_class exact;
      mpz_bin_uiui(exact.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
      odds::OddsTexts texts = odds::ExactOdds(n, k);
      ASSERT_EQ(texts.Combinations.view(), exact.get_str());
      // Cut, never rounded: short of 100 / count by less than the reciprocal's
      // last kept digit times 100.
      mpq_class percentage = ValueOf(texts.Percentage.view());
      mpq_class shortBy = mpq_class(mpz_class(100), exact) - percentage;
      shortBy.canonicalize();
      mpz_class lastUnit = 1;
      // With f decimals the reciprocal's last digit is worth 10^-f, and 100 times that is 1 /
      // 10^(f-2), hence the start at 2. For 251 decimals `lastUnit` is 10^249; for two or fewer it
      // stays 1.
      for (std::size_t digit = 2; digit < FractionDigits(texts.Percentage.view()); ++digit) {
        lastUnit *= 10;
      }
      // Equality is allowed for reciprocals that end, such as 1/2, where nothing is cut off.
      EXPECT_GE(shortBy, 0) << texts.Percentage.view();
      EXPECT_LT(shortBy, mpq_class(mpz_class(1), lastUnit)) << texts.Percentage.view();
    }
  }
}

}  // namespace
}  // namespace testing_support
