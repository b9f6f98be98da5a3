// Checks the operations against exact arithmetic (GMP) on random operands of
// every shape: signs, points at every position, leading and trailing zeros,
// "-0", lengths from 1 to 255. What each result must be, and which failure
// rule gives each "bad", is worked out in decimal/check/oracle.h.
//
// The seed is printed; DECARITH_ORACLE_SEED=<seed> replays a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decimal/decarith.h"
#include "decimal/check/oracle.h"

namespace decarith {
namespace {

// --- Seeds and operands -----------------------------------------------------

std::uint64_t Seed() {
  // The static local is filled on the first call and kept for the whole process, so every stream
  // and every failure message uses the same seed.
  static const std::uint64_t seed = []() -> std::uint64_t {
    // The text is read as a decimal number; strtoull turns text without leading digits into 0,
    // which then serves as the seed.
    if (const char* text = std::getenv("DECARITH_ORACLE_SEED"))
      return std::strtoull(text, nullptr, 10);
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
  }();
  return seed;
}

// Generates the random operands. Each draw advances one shared engine, so adding, dropping or
// reordering a draw changes the operands that follow it under the same seed. The standard library
// chooses how std::hash and uniform_int_distribution map their values, so a replay needs a build
// with the same library.
class Operands {
 public:
  // Each test draws its own stream, so one test replays alone.
  explicit Operands(std::string_view test) : random_(Seed() ^ std::hash<std::string_view>{}(test)) {
    std::cout << "oracle seed " << Seed() << " (replay with DECARITH_ORACLE_SEED=" << Seed()
              << ")\n";
  }

  // Uniform over 0 to bound - 1. The bound must be at least 1, because 0 - 1 wraps to the largest
  // size_t.
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  // Both ends are included, and low must not exceed high: Between(1, 5) is 1 + Below(5).
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  bool OneIn(std::size_t chances) { return Below(chances) == 0; }

  // Seven draws in ten give independent random digits; the other three give the patterns below. A
  // count of 0 gives an empty string.
  std::string Digits(std::size_t count) {
    std::string digits(count, '0');
    switch (Below(10)) {
      case 0:
        std::fill(digits.begin(), digits.end(), '9');
        break;
      case 1:
        // The remaining digits are still the zeros the string was built with, so a count of 4
        // gives the power of ten 1000.
        if (count > 0) digits[0] = '1';
        break;
      case 2:  // nines and zeros: carries and borrows that run far
        for (char& digit : digits) digit = OneIn(2) ? '9' : '0';
        break;
      default:
        for (char& digit : digits) digit = static_cast<char>('0' + Below(10));
    }
    // Leading or trailing zeros on top of the pattern.
    if (count > 1 && OneIn(6)) std::fill_n(digits.begin(), Between(1, count - 1), '0');
    // Each fill leaves at least one digit of the pattern, but the two together may clear them all:
    // 99999 with three leading zeros is 00099, and two trailing zeros then make it 00000.
    if (count > 1 && OneIn(6)) std::fill_n(digits.rbegin(), Between(1, count - 1), '0');
    return digits;
  }

  // Picks a length by percentage: 30 for 1 to 5, 25 for 6 to 30, 20 for 31 to 200, 13 for 201 to
  // 250 and 12 for 251 to 255. The last bands put a quarter of the numbers near the 255-character
  // limit.
  std::size_t Length() {
    std::size_t band = Below(100);
    if (band < 30) return Between(1, 5);
    if (band < 55) return Between(6, 30);
    if (band < 75) return Between(31, 200);
    if (band < 88) return Between(201, 250);
    return Between(251, 255);
  }

  // A well-formed number of `length` characters (at least 1; at least 2 when
  // negative), of either sign unless one is asked for.
  std::string Number(std::size_t length, std::optional<bool> sign = std::nullopt) {
    // A single character has no room for both a sign and a digit, so it stays positive unless the
    // caller asks otherwise.
    bool negative = sign ? *sign : length >= 2 && OneIn(3);
    // The bool counts as 0 or 1 here. A point is considered only when two characters remain after
    // the sign, so at least one digit is left: length 4 with sign and point has two digits, as in
    // -2.5.
    bool point = length - negative >= 2 && Below(10) < 6;
    std::size_t digitCount = length - negative - point;
    std::string text = Digits(digitCount);
    if (point) {
      // One time in four the point goes to an end, giving forms such as .25 or 25. with equal
      // chance. Otherwise every position is equally likely, the ends included.
      std::size_t at = Below(4) == 0 ? (OneIn(2) ? 0 : digitCount) : Below(digitCount + 1);
      text.insert(at, 1, '.');
    }
    return negative ? "-" + text : text;
  }

  std::string Number() {
    static const std::vector<std::string> special = {
        "0",  "-0", "0.0", ".0",   "0.",       "-0.",  "-.0", "00",  "1",
        "1.", "-1", "01",  "1.0",  "5.",       ".5",   "-.5", "007", "-007",
        "9",  "10", "100", "0.25", "99999999", "9999", "2",   "-2.5"};
    if (OneIn(8)) return special[Below(special.size())];
    return Number(Length());
  }

  // Mostly numbers, now and then a text that is none.
  std::string MaybeNumber() {
    static const std::vector<std::string> none = {"bad", "",   ".",   "-",   "-.", "1-2", "1.2.3",
                                                  "+1",  " 1", "1e5", "--1", "1 ", "5..", "-+"};
    if (!OneIn(20)) return Number();
    if (OneIn(2)) return none[Below(none.size())];
    std::string text = Number();
    // The inserted character can leave a well-formed number, for instance a minus sign put before
    // 5, so callers ask IsDecimal instead of assuming the text is malformed.
    text.insert(Below(text.size() + 1), 1, "x-.+ e"[Below(6)]);
    // A number of 255 characters has just grown to 256, so the last one is cut off.
    return text.substr(0, 255);
  }

  // Any bytes of any length up to 255.
  std::string Garbage() {
    std::string text(Below(256), '\0');
    const std::string_view likely = "0123456789.-";
    for (char& c : text) {
      // Two bytes in three come from the characters of numbers, so that digits, points and signs
      // turn up in many wrong arrangements; the third can be any byte, zero included.
      c = OneIn(3) ? static_cast<char>(Below(256)) : likely[Below(likely.size())];
    }
    return text;
  }

  // A second operand related to the first now and then: equal, opposite,
  // one digit apart, or of the same length and sign.
  std::string Partner(const std::string& first) {
    // Four of the sixteen values give a related operand, and the other twelve draw an independent
    // one.
    switch (Below(16)) {
      case 3:
        if (first.empty()) return Number();
        // A lone minus sign is asked for as a positive number of length 1, since a negative one
        // needs two characters.
        return Number(first.size(), first.size() >= 2 && first.starts_with('-'));
      case 0:
        return first;
      case 1:
        if (first.starts_with('-')) return first.substr(1);
        // A text of 255 characters has no room for another sign, so an unrelated number takes its
        // place.
        return first.size() < 255 ? "-" + first : Number();
      case 2: {
        std::string near = first;
        auto last = near.find_last_of("0123456789");
        // The replacement always differs from the old digit: 12.5 becomes 12.9 and 12.9 becomes
        // 12.8. A text without digits comes back unchanged.
        if (last != std::string::npos) near[last] = near[last] == '9' ? '8' : '9';
        return near;
      }
      default:
        return MaybeNumber();
    }
  }

 private:
  std::mt19937_64 random_;
};

// --- What an operation owes a caller (decimal/check/oracle.h) ---------------------

using oracle::Bad;
using oracle::Expectation;
using oracle::Factorial;
using oracle::Judge;
using oracle::Magnitude;
using oracle::Product;
using oracle::Quotient;
using oracle::Root;
using oracle::SumOrDifference;

// The length is shown beside the text because many rules turn on the 255-character limit, which is
// hard to count by eye.
std::string Shown(const std::string& text) {
  return '"' + text + "\" (" + std::to_string(text.size()) + ")";
}

void Check(const std::string& call, const Expectation& expected, const ShortText& result) {
  // Judge returns nothing when the result meets the expectation. ADD_FAILURE does not end the
  // test, so the remaining random calls still run.
  if (std::optional<std::string> problem = Judge(expected, result)) {
    ADD_FAILURE() << call << "\n  gave " << Shown(std::string(result.view())) << ": " << *problem
                  << "\n  seed " << Seed();
  }
}

std::string Call(std::string_view edition, std::string_view operation,
                 std::initializer_list<std::string> operands) {
  std::string call = std::string(edition) + " " + std::string(operation) + "(";
  for (const std::string& operand : operands) call += Shown(operand) + ", ";
  return call + ")";
}

// --- The checks ---------------------------------------------------------------

template <Edition E>
constexpr std::string_view EditionName = E == Edition::Limb ? "limb" : "digit";

// Sends each pair through both PLUS and MINUS. The result with operand testing on is judged by the
// oracle, and the KnownValid result must then be the same text.
template <Edition E>
void CheckSumsAndDifferences(Operands& operands, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    std::string a = operands.MaybeNumber();
    std::string b = operands.Partner(a);
    bool valid = IsDecimal(a) && IsDecimal(b);
    const ShortText x(a), y(b);
    for (bool minus : {false, true}) {
      ShortText result = minus ? MINUS<E>(x, y, false) : PLUS<E>(x, y, false);
      std::string call = Call(EditionName<E>, minus ? "MINUS" : "PLUS", {a, b});
      Check(call, valid ? SumOrDifference(E, a, b, minus) : Bad("no number"), result);
      // KnownValid is the caller's promise that both operands are numbers, so the second call is
      // made only when that holds.
      if (valid) {
        EXPECT_EQ(minus ? MINUS<E>(x, y, true) : PLUS<E>(x, y, true), result)
            << call << " KnownValid";
      }
    }
  }
}

template <Edition E>
void CheckProducts(Operands& operands, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    std::string a = operands.MaybeNumber();
    // Lengths that together come near the limits of the product.
    std::string b = operands.Partner(a);
    // Since a has fewer than 250 characters, the difference is at least 1. With 100 characters in
    // a, b gets 150 to 158; with a very short a, the minimum holds b to 255.
    if (operands.OneIn(3) && a.size() < 250) {
      b = operands.Number(std::min<std::size_t>(255, operands.Between(250, 258) - a.size()));
    }
    bool valid = IsDecimal(a) && IsDecimal(b);
    ShortText result = TIMES<E>(ShortText(a), ShortText(b), false);
    std::string call = Call(EditionName<E>, "TIMES", {a, b});
    Check(call, valid ? Product(E, a, b) : Bad("no number"), result);
    if (valid) {
      EXPECT_EQ(TIMES<E>(ShortText(a), ShortText(b), true), result) << call << " KnownValid";
    }
  }
}

template <Edition E>
void CheckQuotients(Operands& operands, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    std::string a = operands.MaybeNumber();
    // Short divisors give long quotients.
    std::string b =
        operands.OneIn(3) ? operands.Number(operands.Between(1, 4)) : operands.Partner(a);
    // Two to four characters allow a negative divisor. A full dividend over -1 has 255 integer
    // digits and no room for the sign, which must give the error word.
    if (operands.OneIn(25)) {
      // A full integer, with or without a sign for its quotient.
      a = operands.Digits(255);
      b = operands.Number(operands.Between(2, 4));
    }
    bool valid = IsDecimal(a) && IsDecimal(b);
    for (bool integerOnly : {false, true}) {
      ShortText result = DIVIDE<E>(ShortText(a), ShortText(b), false, integerOnly);
      std::string call = Call(EditionName<E>, integerOnly ? "DIVIDE integer" : "DIVIDE", {a, b});
      Check(call, valid ? Quotient(E, a, b, integerOnly) : Bad("no number"), result);
      if (valid) {
        EXPECT_EQ(DIVIDE<E>(ShortText(a), ShortText(b), true, integerOnly), result)
            << call << " KnownValid";
      }
    }
  }
}

template <Edition E>
void CheckFactorials(Operands& operands, std::size_t calls) {
  for (std::size_t i = 0; i < calls; ++i) {
    std::string x;
    if (operands.OneIn(4)) {
      x = operands.MaybeNumber();
    } else {
      // The values run from 0 to 159, so they fall on both sides of FacLimit (145); one time in
      // four, one to three leading zeros are added, which FAC allows.
      x = std::string(operands.OneIn(4) ? operands.Between(1, 3) : 0, '0') +
          std::to_string(operands.Below(160));
      // A point or a minus sign makes the text something FAC must refuse, even when its value is
      // whole, as with 5. or -0.
      if (operands.OneIn(8)) x.insert(operands.Below(x.size() + 1), 1, '.');
      if (operands.OneIn(8)) x = "-" + x;
    }
    // Factorial takes the text as it is, malformed or not, and no edition, so both editions are
    // held to the same expectation.
    Check(Call(EditionName<E>, "FAC", {x}), Factorial(x), FAC<E>(ShortText(x)));
  }
}

TEST(Oracle, LimbSumsAndDifferences) {
  Operands operands("LimbSumsAndDifferences");
  CheckSumsAndDifferences<Edition::Limb>(operands, 3000);
}

TEST(Oracle, DigitSumsAndDifferences) {
  Operands operands("DigitSumsAndDifferences");
  CheckSumsAndDifferences<Edition::Digit>(operands, 3000);
}

TEST(Oracle, LimbProducts) {
  Operands operands("LimbProducts");
  CheckProducts<Edition::Limb>(operands, 3000);
}

TEST(Oracle, DigitProducts) {
  Operands operands("DigitProducts");
  CheckProducts<Edition::Digit>(operands, 3000);
}

TEST(Oracle, LimbQuotients) {
  Operands operands("LimbQuotients");
  CheckQuotients<Edition::Limb>(operands, 3000);
}

TEST(Oracle, DigitQuotients) {
  Operands operands("DigitQuotients");
  CheckQuotients<Edition::Digit>(operands, 3000);
}

// Both editions draw from one stream in turn, so the digit edition gets the operands that follow
// the limb edition's, not the same ones.
TEST(Oracle, Factorials) {
  Operands operands("Factorials");
  CheckFactorials<Edition::Limb>(operands, 1000);
  CheckFactorials<Edition::Digit>(operands, 1000);
}

// SQUARE exists in the limb edition only and is held to what the oracle expects of the product of
// x with itself.
TEST(Oracle, Squares) {
  Operands operands("Squares");
  for (int i = 0; i < 2000; ++i) {
    std::string x = operands.MaybeNumber();
    Check(Call("limb", "SQUARE", {x}),
          IsDecimal(x) ? Product(Edition::Limb, x, x) : Bad("no number"), SQUARE(ShortText(x)));
  }
}

TEST(Oracle, Roots) {
  Operands operands("Roots");
  for (int i = 0; i < 1000; ++i) {
    std::string x = operands.MaybeNumber();
    // One operand in five stays as drawn, so that minus signs, which ROOT refuses, still occur.
    if (!operands.OneIn(5)) x = Magnitude(x);
    if (x.empty()) x.push_back('0');
    Check(Call("limb", "ROOT", {x}), Root(x), ROOT(ShortText(x)));
  }
}

// The oracle can fail: each of its rules turns down a wrong result and says
// why, where the right result beside it passes.
TEST(OracleJudge, TurnsDownAWrongResultByEachRuleAndSaysWhy) {
  // The right text must satisfy the expectation, and the wrong one must be refused with exactly
  // the message in why.
  struct Case {
    Expectation expected;
    std::string right;
    std::string wrong;
    std::string why;
  };
  using enum Edition;
  const Expectation sum = SumOrDifference(Digit, "1.5", "1.25", false);
  // This is 255 characters long: 9, the point, 252 zeros and a 1. Taking away -1 gives 10 before
  // the point, which needs a 256th character, so the limb edition loses the final 1.
  const std::string cutSum = std::string("9.").append(252, '0').append("1");
  // Neighbouring rows separate similar rules. For the exact sum 2.75, the text 2.7 is a correct
  // cut and fails only as not exact, while 2.8 is rounded and fails on its value.
  const Case cases[] = {
      {Quotient(Limb, "1", "0", false), "bad", "1", "expected \"bad\" (a zero divisor)"},
      {sum, "2.75", "bad", "\"bad\" that no failure rule gives"},
      {SumOrDifference(Limb, "0", "007", false), "007", "7", "expected \"007\""},
      {sum, "2.75", "2..75", "not a well-formed number"},
      {sum, "2.75", "02.75", "a leading zero"},
      {SumOrDifference(Digit, "0.5", "0.25", false), ".75", "0.75", "a 0 before the point"},
      {Quotient(Limb, "7", "2", true), "3", "3.5", "a point in an integer result"},
      {sum, "2.75", "2.750", "a fraction ending in 0"},
      {sum, "2.75", "2.8", "value differs from the exact result cut after 1 fraction digits"},
      {sum, "2.75", "2.7", "not exact"},
      {Quotient(Limb, "1", "3", false), std::string(".").append(254, '3'), ".333",
       "cut short of 255 characters"},
      {Product(Limb, "1.5", "1.5"), "2.25", "2.250", "expected 2 fraction digits"},
      // A difference of mixed signs: the limb edition cuts its inner sum at
      // 255 characters (here before a fraction of zeros and a last 1), the
      // digit edition never.
      {SumOrDifference(Limb, cutSum, "-1", true), "10.", "11.",
       "value differs from the exact result cut after 0 fraction digits"},
      {SumOrDifference(Digit, "1.5", "-1.25", true), "2.75", "2.7", "not exact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong);
    EXPECT_EQ(Judge(c.expected, ShortText(c.right)), std::nullopt);
    // An accepted wrong text yields an empty optional, which equals no string, so a rule that
    // stops firing fails here too.
    EXPECT_EQ(Judge(c.expected, ShortText(c.wrong)), c.why);
  }
}

// Unchecked operands may be anything: the operations must still end without
// fault (the sanitizer build watches the memory) and answer something.
TEST(UncheckedOperands, EmptyBesideFullNeverFault) {
  const ShortText full(std::string(255, '9'));
  const ShortText negativeFull(std::string("-").append(254, '9'));
  // With KnownValid true the operands are not tested, so the empty text reaches the arithmetic
  // itself, on either side of a full one and beside another empty one.
  for (const ShortText& other : {full, negativeFull, ShortText("")}) {
    for (const auto& [a, b] : {std::pair{ShortText(""), other}, std::pair{other, ShortText("")}}) {
      static_cast<void>(PLUS<Edition::Digit>(a, b, true));
      static_cast<void>(MINUS<Edition::Digit>(a, b, true));
      static_cast<void>(TIMES<Edition::Limb>(a, b, true));
      static_cast<void>(TIMES<Edition::Digit>(a, b, true));
      static_cast<void>(DIVIDE<Edition::Limb>(a, b, true, false));
      static_cast<void>(DIVIDE<Edition::Digit>(a, b, true, true));
    }
  }
}

TEST(UncheckedOperands, AnyBytesNeverFault) {
  Operands operands("AnyBytesNeverFault");
  for (int i = 0; i < 600; ++i) {
    ShortText a(operands.Garbage());
    ShortText b = operands.OneIn(2) ? ShortText(operands.Garbage()) : ShortText(operands.Number());
    // True lets the bytes through to the arithmetic, and false sends them through the operand test
    // first.
    for (bool knownValid : {true, false}) {
      static_cast<void>(PLUS<Edition::Limb>(a, b, knownValid));
      static_cast<void>(MINUS<Edition::Digit>(b, a, knownValid));
      static_cast<void>(TIMES<Edition::Limb>(a, b, knownValid));
      static_cast<void>(TIMES<Edition::Digit>(b, a, knownValid));
      // The parity of i switches integer division, and the two editions get opposite settings in
      // each round.
      static_cast<void>(DIVIDE<Edition::Limb>(a, b, knownValid, i % 2 == 0));
      static_cast<void>(DIVIDE<Edition::Digit>(b, a, knownValid, i % 2 == 1));
    }
    // FAC, SQUARE and ROOT have no KnownValid parameter and must refuse a malformed text
    // themselves. Garbage that happens to be a number is skipped, as its answer need not be the
    // error word.
    for (const ShortText& x : {a, b}) {
      if (!IsDecimal(x)) {
        EXPECT_EQ(FAC<Edition::Digit>(x), "bad");
        EXPECT_EQ(SQUARE(x), "bad");
        EXPECT_EQ(ROOT(x), "bad");
      }
    }
  }
}

}  // namespace
}  // namespace decarith
