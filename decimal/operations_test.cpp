// Worked results of the operations, one row per call, with the result of each
// edition where the editions differ.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decimal/decarith.h"

namespace decarith {
namespace {

// Runs the decimal operations on tables of texts and compares each returned text character for
// character, so a trailing point, a leading zero, the sign of a zero and "bad" all count. Tables
// with two operands go through one checker, which calls a templated lambda for each edition and
// repeats the calls with the valid flag set when both operands are decimals. The tests of FAC,
// SQUARE and ROOT loop over their own rows and call the operations directly. Results too long to
// write out are checked by length, by their first characters, or by comparing the two editions.
std::string Repeat(std::size_t count, char digit) { return std::string(count, digit); }

// Marks a digit-edition result that is the limb edition's.
const std::string Same = "<same>";

// The limb column is also the digit edition's expected text unless a fourth string is given:
// {"5.", "3.", "8.", "8"} wants "8." from the limb edition and "8" from the digit edition.
struct Row {
  std::string first;
  std::string second;
  std::string limb;
  std::string digit = Same;
};

// Names the failing call. An operand of more than 40 characters is cut to its first 12 and its
// length, so 254 nines appear as 999999999999...(254 chars).
std::string Describe(std::string_view operation, const Row& row) {
  auto shown = [](const std::string& text) {
    return text.size() > 40 ? text.substr(0, 12) + "...(" + std::to_string(text.size()) + " chars)"
                            : '"' + text + '"';
  };
  return std::string(operation) + " " + shown(row.first) + ", " + shown(row.second);
}

// Runs a table for both editions; with valid operands KnownValid true must
// give what false gives.
template <typename Operation>
void CheckBothEditions(std::string_view name, const std::vector<Row>& rows, Operation operation) {
  // EXPECT, unlike ASSERT, lets the loop go on after a mismatch, so one run reports each failing
  // row, with the trace telling which row it was.
  for (const Row& row : rows) {
    SCOPED_TRACE(Describe(name, row));
    const std::string& digitResult = row.digit == Same ? row.limb : row.digit;
    // The edition is a template parameter that no argument can deduce, so the call operator has to
    // be named, and "template" is needed because the lambda's type depends on this function's own
    // parameter.
    EXPECT_EQ(operation.template operator()<Edition::Limb>(row.first, row.second, false), row.limb)
        << "limb edition";
    EXPECT_EQ(operation.template operator()<Edition::Digit>(row.first, row.second, false),
              digitResult)
        << "digit edition";
    // The flag may be true only for operands that are numbers. Rows with an operand that IsDecimal
    // refuses are therefore compared with the flag false alone.
    if (IsDecimal(row.first) && IsDecimal(row.second)) {
      EXPECT_EQ(operation.template operator()<Edition::Limb>(row.first, row.second, true), row.limb)
          << "limb edition, KnownValid";
      EXPECT_EQ(operation.template operator()<Edition::Digit>(row.first, row.second, true),
                digitResult)
          << "digit edition, KnownValid";
    }
  }
}

// A function template cannot be passed as an argument by its bare name. This lambda, and those
// below, wrap one in an object whose edition the checker picks at each call.
auto Plus = []<Edition E>(std::string_view a, std::string_view b, bool valid) {
  return PLUS<E>(a, b, valid);
};
auto Minus = []<Edition E>(std::string_view a, std::string_view b, bool valid) {
  return MINUS<E>(a, b, valid);
};
auto Times = []<Edition E>(std::string_view a, std::string_view b, bool valid) {
  return TIMES<E>(a, b, valid);
};
// The last argument chooses the kind of quotient: false keeps the fraction, so 7 / -2 gives
// "-3.5", and true, in the next lambda, gives the integer part only.
auto Divide = []<Edition E>(std::string_view a, std::string_view b, bool valid) {
  return DIVIDE<E>(a, b, valid, false);
};
auto IntegerDivide = []<Edition E>(std::string_view a, std::string_view b, bool valid) {
  return DIVIDE<E>(a, b, valid, true);
};

// The rows fix the form of a sum as well as its value: a fraction that adds up to a whole leaves
// its point ("16."), the zero before a point goes (".75"), and a sum with "0" hands back the other
// operand, "007", as written.
TEST(Plus, WorkedResults) {
  CheckBothEditions("PLUS", {
      {"12.5", "-0.75", "11.75"},
      {"5.5", "10.5", "16."},
      {".05", ".01", ".06"},
      {"0.50", "0.25", ".75"},
      {".5", ".5", "1."},
      {"0.0", "5", "5."},
      {"5.", "3.", "8.", "8"},
      {"9999", "1", "10000"},
      {"-3", "-4", "-7"},
      {"-5", "5", "0"},
      {"-0", "-0", "-0"},
      {"0", "007", "007"},
      {"-007", "0", "-007"},
      {"-1.25", "-.75", "-2."},
      {"123456789.123", "876543210.877", "1000000000."},
      {"bad", "1", "bad"},
      {"1", "", "bad"},
  }, Plus);
}

// A result may have 255 characters, sign and point included. 254 nines plus 1 just fit as 255
// digits, while 255 nines plus 1 would need 256. In the fourth row the sum has 254 digits and a
// point, which only the limb edition returns.
TEST(Plus, LengthLimits) {
  CheckBothEditions("PLUS", {
      {Repeat(254, '9'), "1", "1" + Repeat(254, '0')},
      {Repeat(255, '9'), "1", "bad"},
      {Repeat(255, '1'), "1.5", "bad"},  // the integer cannot take its point
      {Repeat(253, '9') + ".5", ".5", "1" + Repeat(253, '0') + ".", "bad"},
      // Both negative: the sign needs a place of its own.
      {"-" + Repeat(254, '4'), "-" + Repeat(254, '5'), "-" + Repeat(254, '9')},
      {"-" + Repeat(254, '9'), "-1", "bad"},
  }, Plus);
}

// The sign of a zero difference depends on how the operands are written: "-5" less "-5" gives "0",
// but "-5.0" less "-5" gives "-0".
TEST(Minus, WorkedResults) {
  CheckBothEditions("MINUS", {
      {"5", "7", "-2"},
      {"100.25", "0.25", "100."},
      {"10", "0.5", "9.5"},
      {"0", "5", "-5"},
      {"5", "0", "5"},
      {"-2", "-3", "1"},
      {"-3", "-2", "-1"},
      {"5.0", "5", "0"},
      {"-5.0", "-5", "-0"},
      {"-5", "-5", "0"},
      {"10000", "1", "9999"},
      {"1.5", "-2.25", "3.75"},
      {"-1.5", "2.25", "-3.75"},
      {"-0", "5", "-5"},
      {"007", "0", "007"},
      {"2", "bad", "bad"},
  }, Minus);
}

// In the last two rows 10^254 + 1 has 255 digits and is refused, while 10^253 + 1 has 254 and
// passes.
TEST(Minus, LengthLimits) {
  CheckBothEditions("MINUS", {
      {"1", Repeat(255, '9'), "bad"},  // the negative result would need 256 characters
      {Repeat(255, '9'), "1", Repeat(254, '9') + "8"},
      // Mixed signs: a sum that fills the text leaves no room for a sign, even
      // where none is needed.
      {"1" + Repeat(254, '0'), "-1", "bad"},
      {"1" + Repeat(253, '0'), "-1", "1" + Repeat(252, '0') + "1"},
  }, Minus);
}

// The editions differ mostly in trailing zeros: for 1.5 * 20 the limb edition gives "30" and the
// digit edition "30.0". A factor of 1 has its own results, as 1 * 2.50 gives "2.5" in both.
TEST(Times, WorkedResults) {
  CheckBothEditions("TIMES", {
      {"12.5", "-0.75", "-9.375"},
      {"1.5", "1.2", "1.80"},
      {"0.25", "0.4", ".100"},
      {"2.5", "4", "10.0"},
      {"2", ".5", "1.0"},
      {"3", ".333", ".999"},
      {"-3.21", "10", "-32.1", "-32.10"},
      {"100", "0.25", "25", "25.00"},
      {"1.5", "20", "30", "30.0"},
      {"1200", "0.05", "60", "60.00"},
      {"1500", "2.5", "3750", "3750.0"},
      {"99999999", "99999999", "9999999800000001"},
      {"-.00005", "3", "-.00015"},
      {"-2", "-3", "6"},
      {"0.0", "5", "0"},
      {"-0", "5", "-0"},
      {"-0.", "1.5", "-.0"},
      {"0.5", "1", ".5"},
      {"1", "2.50", "2.5"},
      {"-007", "1", "-007"},
      {"1.", "-007", "-007", "-7"},
      {"1", "5.", "5", "5."},
      {"bad", "2", "bad"},
      // A signed zero fraction still multiplies to a number.
      {"1", "-.0", "-0"},
      {"-.00", "1", "-0"},
      {"-.0", "7", "-0"},
  }, Times);
}

TEST(Times, LengthLimits) {
  // Times 100, 251 ones give 252 characters in the limb edition and 254 with the digit edition's
  // two zeros. One more 1 still passes in the limb edition, at 253, but gives "bad" in the digit
  // edition.
  const std::string ones251 = "." + Repeat(251, '1');
  const std::string ones252 = "." + Repeat(252, '1');
  CheckBothEditions("TIMES", {
      {Repeat(128, '9'), Repeat(128, '9'), "bad"},  // 256 digits
      {Repeat(128, '9'), "1" + Repeat(127, '0'), Repeat(128, '9') + Repeat(127, '0'), "bad"},
      {ones251, "100", "11." + Repeat(249, '1'), "11." + Repeat(249, '1') + "00"},
      {ones252, "100", "11." + Repeat(250, '1'), "bad"},
      // More than 255 fraction digits: the limb edition keeps the first 254.
      {"." + Repeat(200, '0') + "1", "." + Repeat(100, '0') + "1", "." + Repeat(254, '0'), "bad"},
      {"-" + Repeat(127, '9'), Repeat(128, '9'), "bad"},
  }, Times);
}

TEST(Times, DigitEditionRefusesAnUncheckedEmptyOperandBesideAFullOne) {
  // The empty operand counts as the digit 0, one digit more than the array holds.
  const ShortText full(Repeat(255, '9'));
  // The flag is true although "" is no number, so the refusal must not depend on the operand
  // check. Both orders are tried because either operand may be the empty one.
  EXPECT_EQ(TIMES<Edition::Digit>("", full, true), "bad");
  EXPECT_EQ(TIMES<Edition::Digit>(full, "", true), "bad");
}

// A whole quotient ends in a point when the divisor is 1, 0.1 or 0.01 ("5.", "-25.", "10000."),
// but not for 6 / 3, which gives "2". Dividing "-0" by 5 loses the sign.
TEST(Divide, WorkedResults) {
  CheckBothEditions("DIVIDE", {
      {"1", "4", ".25"},
      {"10", "4", "2.5"},
      {"12.5", "4", "3.125"},
      {"1", "8", ".125"},
      {"1", "-8", "-.125"},
      {"6", "3", "2"},
      {"-6", "3", "-2"},
      {"1.25", "-0.5", "-2.5"},
      {"-12", "-0.4", "30"},
      {"7", "-2", "-3.5"},
      {"1.5", "0.25", "6"},
      {"10", "2.5", "4"},
      {"1.5", "15", ".1"},
      {"0.05", "0.2", ".25"},
      {"0.05", "0.5", ".1"},
      {"0.006", "0.03", ".2"},
      {"0.05", "0.1", ".5"},
      {"5", "1", "5."},
      {"100", "0.01", "10000."},
      {"-2.5", "0.1", "-25."},
      {"2.5", "-2.5", "-1"},
      {"5", "5.0", "1"},
      {"-5", "5", "-1"},
      {"0", "5", "0"},
      {"-0", "5", "0"},
      // A zero brought down into an empty remainder keeps it empty.
      {"100", "5", "20"},
      {"1005", "5", "201"},
      {"10012", "50", "200.24"},
      {"0.0012", "4", ".0003"},
  }, Divide);
}

TEST(Divide, FailuresGiveBad) {
  CheckBothEditions("DIVIDE", {
      {"5", "0", "bad"},
      {"5", "-0", "bad"},
      {"1", ".000", "bad"},
      {"0.0", "0", "bad"},
      {"bad", "2", "bad"},
      {"2", "1-", "bad"},
  }, Divide);
}

TEST(Divide, UnevenQuotientsFill255Characters) {
  CheckBothEditions("DIVIDE", {
      {"1", "3", "." + Repeat(254, '3')},
      {"2", "3", "." + Repeat(254, '6')},  // cut, not rounded
      {"100", "3", "33." + Repeat(252, '3')},
      {"-1", "3", "-." + Repeat(253, '3')},
  }, Divide);
  // Only the length and first twelve characters are written out here; the other digits are checked
  // just by the two editions agreeing.
  ShortText sevenths = DIVIDE<Edition::Limb>("22", "7", false, false);
  EXPECT_EQ(sevenths.size(), 255u);
  EXPECT_EQ(sevenths.view().substr(0, 12), "3.1428571428");
  EXPECT_EQ(DIVIDE<Edition::Digit>("22", "7", false, false), sevenths);
}

// The quotient is cut toward zero, so -7 / 2 gives "-3" and not "-4". A negative quotient with no
// integer part keeps its sign: -1 / 4 gives "-0".
TEST(Divide, IntegerOnly) {
  CheckBothEditions("DIVIDE integer", {
      {"7", "2", "3"},
      {"-7", "2", "-3"},
      {"-6", "2", "-3"},
      {"7.5", "2", "3"},
      {"3", "2.5", "1"},
      {"9", "0.3", "30"},
      {".5", "2", "0"},
      {"-1", "4", "-0"},
      {"7.5", "1", "7"},
      {"5", "1", "5"},
      {"-.5", "1", "-0"},
      {"1000", "7", "142"},
  }, IntegerDivide);
}

// In the last two rows the dividend fills 255 characters with 250 digits, a point and four more
// digits. The sign takes one place, so the quotient keeps three fraction digits.
TEST(Divide, LengthLimits) {
  const std::string nines = Repeat(255, '9');
  CheckBothEditions("DIVIDE", {
      // The digit edition has no room for the point of a full integer.
      {nines, "3", Repeat(255, '3'), "bad"},
      {nines, "9" + Repeat(253, '0'), "11." + Repeat(252, '1'), "bad"},
      // A full divisor loses its point, so it cannot be scaled; one ending in
      // its point needs no scaling.
      {"2", Repeat(255, '7'), "bad"},
      {"2.5", Repeat(254, '7') + ".", "." + Repeat(253, '0') + "3"},
      // A negative quotient of 255 digits has no place for its sign.
      {nines, "-3", "bad"},
      {nines, "-1", "bad"},
      // A cut that costs only a fraction digit stays.
      {Repeat(250, '1') + ".1234", "-1", "-" + Repeat(250, '1') + ".123"},
      {Repeat(250, '6') + ".6666", "-3", "-" + Repeat(250, '2') + ".222"},
  }, Divide);
  // Half of 255 nines still has 255 digits, which leaves no place for the sign; 254 digits and a
  // sign fit exactly.
  CheckBothEditions("DIVIDE integer", {
      {nines, "-2", "bad"},
      {Repeat(254, '9') + ".", "-1", "-" + Repeat(254, '9')},
  }, IntegerDivide);
}

// One operand and one expected text; in the factorial test that text holds for both editions.
struct Single {
  std::string operand;
  std::string result;
};

// The operand must be digits alone: leading zeros pass, but a sign or a point gives "bad", even in
// "5.0". 65538 is 65536 + 2, so a value narrowed to 16 bits would wrongly give "2" here.
TEST(Fac, WorkedResultsInBothEditions) {
  for (const Single& row : std::vector<Single>{
           {"0", "1"}, {"1", "1"}, {"00", "1"}, {"000", "1"}, {"2", "2"},
           {"5", "120"}, {"05", "120"}, {"10", "3628800"}, {"20", "2432902008176640000"},
           {"146", "bad"}, {"1000", "bad"}, {"32768", "bad"}, {"65538", "bad"}, {"99999", "bad"},
           {"-5", "bad"}, {"-0", "bad"}, {"5.", "bad"}, {"5.0", "bad"}, {"1.5", "bad"},
           {".5", "bad"}, {"0.0", "bad"}, {"", "bad"}, {"bad", "bad"}, {"+5", "bad"},
           {"00146", "bad"}, {"0145.", "bad"}}) {
    const ShortText operand(row.operand);
    EXPECT_EQ(FAC<Edition::Limb>(operand), row.result) << "limb FAC " << row.operand;
    EXPECT_EQ(FAC<Edition::Digit>(operand), row.result) << "digit FAC " << row.operand;
  }
}

// 145! ends in 29 + 5 + 1 = 35 zeros, from the multiples of 5, 25 and 125 up to 145. The last 36
// characters are thus a nonzero digit and those zeros.
TEST(Fac, Of145IsTheLargest) {
  for (ShortText factorial : {FAC<Edition::Limb>("145"), FAC<Edition::Digit>("0145")}) {
    EXPECT_EQ(factorial.size(), 252u);
    EXPECT_EQ(factorial.view().substr(0, 10), "8047926057");
    EXPECT_EQ(factorial.view().substr(252 - 36), "2" + Repeat(35, '0'));
  }
}

// SQUARE has no edition parameter and multiplies with the limb edition, so 1.10 gives "1.21"
// without trailing zeros. 128 nines squared would need 256 digits.
TEST(Square, IsTheProductWithItself) {
  for (const Single& row : std::vector<Single>{
           {"12", "144"}, {"-1.5", "2.25"}, {".5", ".25"}, {"0", "0"}, {"bad", "bad"},
           {"1.10", "1.21"}, {Repeat(128, '9'), "bad"}}) {
    EXPECT_EQ(SQUARE(ShortText(row.operand)), row.result) << "SQUARE " << row.operand;
  }
}

// A whole root keeps its point ("2."), except that "1" and "01" give "1", while "1.0" gives "1.".
// Every spelling of zero here gives "0", but "-0" is refused like other negative operands.
TEST(Root, WorkedResults) {
  for (const Single& row : std::vector<Single>{
           {"2", "1.41421356237309504880168872420969807856967187537694807317667973799073247846"
                 "2107038850387534327641572735013846230912297024924836"},
           {"4", "2."}, {"9", "3."}, {"16", "4."}, {"81", "9."}, {"100", "10."},
           {"1000000", "1000."}, {".25", ".5"}, {"0.0001", ".01"}, {"0.01", ".1"},
           {"0.09", ".3"}, {"2.25", "1.5"}, {"1", "1"}, {"01", "1"}, {"1.0", "1."},
           {"1.00", "1."}, {"0", "0"}, {"000", "0"}, {"0.", "0"}, {"0.0", "0"},
           {"-4", "bad"}, {"-0", "bad"}, {"bad", "bad"}, {"", "bad"}, {"1.2.", "bad"}}) {
    EXPECT_EQ(ROOT(ShortText(row.operand)), row.result) << "ROOT " << row.operand;
  }
}

// An expected root given by its first characters and by the number of digits after its point, for
// roots too long to write out.
struct Root {
  std::string operand;
  std::string start;
  std::size_t fractionDigits;
};

TEST(Root, IsCutAfter126Or127Digits) {
  for (const Root& row : std::vector<Root>{
           {"2", "1.41421356237309504880", 126},
           {"10", "3.16227766016837933199", 125},
           {"99", "9.94987437106619954734", 125},
           {"123.456", "11.1110755554986664846", 125},
           {".5", ".70710678118654752440", 126},
           {"0.001", ".031622776601683793319", 126},
           {"3", "1.7320508075688772935", 126},
           // The first pair that is not zero is the next to last (10^-251):
           // the last pair still yields no digit.
           {"." + Repeat(250, '0') + "1", "." + Repeat(125, '0') + "3", 126}}) {
    ShortText root = ROOT(ShortText(row.operand));
    SCOPED_TRACE("ROOT " + row.operand + " = " + std::string(root.view()));
    EXPECT_EQ(root.view().substr(0, row.start.size()), row.start);
    // Counts the characters after the point: a root of 2 with 128 characters and its point at
    // index 1 has 126.
    EXPECT_EQ(root.size() - root.find('.') - 1, row.fractionDigits);
  }
}

TEST(Root, OfTheLongestIntegersIsTheTrueRoot) {
  // 253 digits: 127 integer digits and the point.
  EXPECT_EQ(ROOT(ShortText("1" + Repeat(252, '0'))), "1" + Repeat(126, '0') + ".");
  // 254 and 255 digits: all 127 or 128 integer digits, none lost.
  // (10^127 - 1)^2, with and without its point.
  const std::string square = Repeat(126, '9') + "8" + Repeat(126, '0') + "1";
  EXPECT_EQ(ROOT(ShortText(square)), Repeat(127, '9') + ".");
  EXPECT_EQ(ROOT(ShortText(square + ".")), Repeat(127, '9') + ".");
  EXPECT_EQ(ROOT(ShortText("4" + Repeat(254, '0'))), "2" + Repeat(127, '0') + ".");
  // The root is cut down, not rounded: 10^254 - 1 lies just below the square of 10^127, yet the
  // result is 127 nines. The leading zero brings the operand to 255 characters.
  EXPECT_EQ(ROOT(ShortText("0" + Repeat(254, '9'))), Repeat(127, '9') + ".");
  ShortText nines = ROOT(ShortText(Repeat(255, '9')));
  // The root of 255 nines is about 3.16 * 10^127, so it has 128 integer digits, and the point
  // makes 129 characters.
  EXPECT_EQ(nines.size(), 129u);
  EXPECT_EQ(nines.view().substr(0, 12), "316227766016");
  EXPECT_EQ(nines.back(), '.');
}

}  // namespace
}  // namespace decarith
