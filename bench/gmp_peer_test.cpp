// The GMP peer must do the library's job, or the benchmark's ratios compare
// different work: the library's texts for the shapes the benchmarks use.

#include "bench/gmp_peer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: a job for the peer and the exact text it must answer. The job is named by
// a string so that a failure message can print it as it stands.
struct Case {
  std::string operation;
  std::string first;
  // Empty for FAC, SQUARE and ROOT, whose calls in PeerResult never read it.
  std::string second;
  // Reaches the peer for DIVIDE alone: with true -7 / 2 gives "-3", and -1 / 4 gives "-0" because
  // the sign is kept on a zero integer quotient.
  bool integerOnly;
  // Compared character for character, so equal values in another form fail: 5.5 + 10.5 must be
  // "16." and 1.5 * 1.2 must be "1.80".
  std::string expected;
};

ShortText PeerResult(const Case& row) {
  if (row.operation == "PLUS") return gmp_peer::Plus(row.first, row.second);
  if (row.operation == "MINUS") return gmp_peer::Minus(row.first, row.second);
  if (row.operation == "TIMES") return gmp_peer::Times(row.first, row.second);
  if (row.operation == "DIVIDE") return gmp_peer::Divide(row.first, row.second, row.integerOnly);
  if (row.operation == "FAC") return gmp_peer::Factorial(row.first);
  if (row.operation == "SQUARE") return gmp_peer::Square(row.first);
  // Every name not matched above ends here, so a new operation needs its own line before this one.
  return gmp_peer::Root(row.first);
}

// One digit short of the 255-character limit: adding 1 carries into a 255th digit and still fits,
// while the same sum on 255 nines needs 256 and is "bad". It stands before Cases because the
// table's initialiser reads it.
const std::string Nines254(254, '9');
// The digits of the root of 2 cut after 127 of them.
const std::string RootDigitsOfTwo =
    "14142135623730950488016887242096980785696718753769480731766797379907324784621070388503875343"
    "27641572735013846230912297024924836";

// `pattern` repeated to `length` characters.
std::string Repeat(const std::string& pattern, std::size_t length) {
  // Whole copies are appended until the length is reached or passed; an empty pattern would never
  // get there.
  std::string text;
  while (text.size() < length) text += pattern;
  // Cuts the last copy, so a length of 249 with six-digit "142857" gives 41 copies and "142".
  return text.substr(0, length);
}

// In the 99 / 7 row Divide expects one integer digit and asks for 255 - 1 - 1 = 253 fraction
// digits. The quotient has two integer digits, so the last fraction digit is cut off and "14." is
// followed by 252 digits, 255 characters in all.
const Case Cases[] = {
    // Sums keep their point but not the zeros ending the fraction.
    {"PLUS", "12.5", "-0.75", false, "11.75"},
    {"PLUS", "5.5", "10.5", false, "16."},
    {"PLUS", ".05", ".01", false, ".06"},
    {"PLUS", "0.50", "0.25", false, ".75"},
    {"PLUS", "0.0", "5", false, "5."},
    {"PLUS", "9999", "1", false, "10000"},
    {"PLUS", "-3", "-4", false, "-7"},
    {"PLUS", "-5", "5", false, "0"},
    {"PLUS", Nines254, "1", false, "1" + std::string(254, '0')},
    {"PLUS", Nines254 + "9", "1", false, "bad"},
    {"PLUS", "1x", "1", false, "bad"},
    {"MINUS", "5", "7", false, "-2"},
    {"MINUS", "100.25", "0.25", false, "100."},
    {"MINUS", "10", "0.5", false, "9.5"},
    {"MINUS", "-2", "-3", false, "1"},
    {"MINUS", "5.0", "5", false, "0"},
    {"MINUS", "1", Nines254 + "9", false, "bad"},
    // Products keep every fraction digit.
    {"TIMES", "12.5", "-0.75", false, "-9.375"},
    {"TIMES", "1.5", "1.2", false, "1.80"},
    {"TIMES", "0.25", "0.4", false, ".100"},
    {"TIMES", "2", ".5", false, "1.0"},
    {"TIMES", "99999999", "99999999", false, "9999999800000001"},
    {"TIMES", "-.00005", "3", false, "-.00015"},
    {"TIMES", "0.0", "5", false, "0"},
    {"TIMES", std::string(128, '9'), std::string(128, '9'), false, "bad"},
    {"SQUARE", "-1.5", "", false, "2.25"},
    {"SQUARE", ".5", "", false, ".25"},
    {"SQUARE", "bad", "", false, "bad"},
    // Quotients: exact, or cut at 255 characters with room for a sign.
    {"DIVIDE", "12.5", "4", false, "3.125"},
    {"DIVIDE", "1", "-8", false, "-.125"},
    {"DIVIDE", "-12", "-0.4", false, "30"},
    {"DIVIDE", "0.006", "0.03", false, ".2"},
    {"DIVIDE", "1", "3", false, "." + std::string(254, '3')},
    {"DIVIDE", "-1", "3", false, "-." + std::string(253, '3')},
    {"DIVIDE", "100", "3", false, "33." + std::string(252, '3')},
    {"DIVIDE", "2", "3", false, "." + std::string(254, '6')},
    {"DIVIDE", "1", "300", false, ".00" + std::string(252, '3')},
    {"DIVIDE", "5", "1", false, "5."},
    {"DIVIDE", "100", "0.01", false, "10000."},
    {"DIVIDE", "0.05", "0.1", false, ".5"},
    {"DIVIDE", "-2.5", "0.1", false, "-25."},
    {"DIVIDE", "2.5", "-2.5", false, "-1"},
    {"DIVIDE", "0", "5", false, "0"},
    {"DIVIDE", "5", "-0", false, "bad"},
    {"DIVIDE", "1", ".000", false, "bad"},
    {"DIVIDE", "-7", "2", true, "-3"},
    {"DIVIDE", "3", "2.5", true, "1"},
    {"DIVIDE", "9", "0.3", true, "30"},
    {"DIVIDE", "-1", "4", true, "-0"},
    {"DIVIDE", "7.5", "1", true, "7"},
    // One more integer digit than the operands' lengths promise.
    {"DIVIDE", "99", "7", false, "14." + Repeat("142857", 252)},
    {"DIVIDE", "1" + std::string(249, '0'), "7", false,
     Repeat("142857", 249) + "." + Repeat("142857", 254).substr(249)},
    {"DIVIDE", "1" + std::string(249, '0'), "7", true, Repeat("142857", 249)},
    {"FAC", "00", "", false, "1"},
    {"FAC", "05", "", false, "120"},
    {"FAC", "10", "", false, "3628800"},
    {"FAC", "146", "", false, "bad"},
    {"FAC", "-0", "", false, "bad"},
    {"FAC", "5.", "", false, "bad"},
    {"FAC", "", "", false, "bad"},
    // Roots: 126 or 127 digits cut, trailing fraction zeros dropped, point kept.
    {"ROOT", "2", "", false, "1." + RootDigitsOfTwo.substr(1)},
    {"ROOT", "4", "", false, "2."},
    {"ROOT", "1000000", "", false, "1000."},
    {"ROOT", "0.0001", "", false, ".01"},
    {"ROOT", "2.25", "", false, "1.5"},
    {"ROOT", "200", "", false, "14." + RootDigitsOfTwo.substr(2)},
    {"ROOT", "1.0", "", false, "1."},
    {"ROOT", "01", "", false, "1"},
    {"ROOT", "0.0", "", false, "0"},
    {"ROOT", "-0", "", false, "bad"},
    {"ROOT", "1" + std::string(125, '0') + "2" + std::string(125, '0') + "1", "", false,
     "1" + std::string(125, '0') + "1."},
};

TEST(GmpPeer, GivesTheLibrarysTexts) {
  for (const Case& row : Cases) {
    // A mismatch does not end the loop, so one run reports every row that differs.
    EXPECT_EQ(PeerResult(row).view(), row.expected)
        << row.operation << "(" << row.first << ", " << row.second << ", " << row.integerOnly
        << ")";
  }
}

// Roots whose digit count depends on the integer part and on leading zeros.
TEST(GmpPeer, RootsHaveTheLibrarysDigitCounts) {
  struct RootCase {
    std::string radicand;
    // A prefix with its point, enough to fix the leading digits and the point's place without
    // spelling out the whole root.
    std::string start;
    // Digits after the point, zeros directly behind it included. Root drops zeros ending the
    // fraction, so a radicand fits here only if the last digit kept is not zero.
    std::size_t fractionDigits;
  };
  // An even count of integer digits, or none, gives 126 root digits, an odd count 127. So 10
  // leaves 126 - 1 = 125 after the point and 123.456 leaves 127 - 2 = 125; 0.001 has no integer
  // digits and keeps all 126, its leading zero among them.
  const RootCase cases[] = {
      {"10", "3.16227766016837933199", 125},
      {"123.456", "11.1110755554986664846", 125},
      {"0.001", ".031622776601683793319", 126},
      {".5", ".70710678118654752440", 126},
  };
  for (const RootCase& row : cases) {
    std::string root(gmp_peer::Root(row.radicand).view());
    EXPECT_TRUE(root.starts_with(row.start)) << row.radicand << ": " << root;
    // The 1 taken off is the point itself. Without a point the unsigned arithmetic wraps round to
    // the whole length, so "bad" would count as 3 and fail.
    EXPECT_EQ(root.size() - root.find('.') - 1, row.fractionDigits) << row.radicand;
  }
}

}  // namespace
