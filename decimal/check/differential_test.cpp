// The fast engine gives the reference engine's texts, byte for byte, in both
// editions: a seeded run of edge-biased calls per operation and edition, and
// rows where the engines' own limits lie.
//
// The seed is printed; DECARITH_DIFFERENTIAL_SEED=<seed> replays a run.
// scripts/soak runs the same calls by the million.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "decimal/check/differential.h"
#include "tests/support/sanitizers.h"

namespace decarith::differential {
namespace {

std::uint64_t Seed() {
  static const std::uint64_t seed = []() -> std::uint64_t {
    if (const char* text = std::getenv("DECARITH_DIFFERENTIAL_SEED")) {
      return std::strtoull(text, nullptr, 10);
    }
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
  }();
  return seed;
}

// The sanitizer build runs a tenth of the calls: it is there to watch the
// memory, and each call costs it many times more.
constexpr std::size_t Scale = testing_support::AddressSanitizer ? 10 : 1;

struct Batch {
  Operation operation;
  Edition edition;
  std::size_t calls;  // the reference's ROOT takes some hundred microseconds a call
};

void PrintTo(const Batch& batch, std::ostream* out) {
  *out << EditionName(batch.edition) << ' ' << OperationName(batch.operation) << ", "
       << batch.calls / Scale << " calls";
}

class Differential : public testing::TestWithParam<Batch> {};

TEST_P(Differential, FastEngineGivesTheReferenceTexts) {
  const Batch& batch = GetParam();
  std::cout << "differential seed " << Seed() << " (replay with DECARITH_DIFFERENTIAL_SEED="
            << Seed() << ")\n";
  CallMaker maker(Seed() ^ std::hash<std::string_view>{}(OperationName(batch.operation)) ^
                  static_cast<std::uint64_t>(batch.edition));
  int reported = 0;
  for (std::size_t i = 0; i < batch.calls / Scale; ++i) {
    const Call call = maker.Next(batch.operation, batch.edition);
    const EngineAnswers answers = Compare(call);
    if (answers.compared && answers.fast != answers.reference && reported++ < 10) {
      ADD_FAILURE() << Describe(call, answers) << "\n  seed " << Seed();
    }
  }
}

std::string RunName(const testing::TestParamInfo<Batch>& info) {
  std::string name(EditionName(info.param.edition));
  name += OperationName(info.param.operation);
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Engines, Differential,
    testing::Values(Batch{Operation::Plus, Edition::Limb, 200'000},
                    Batch{Operation::Plus, Edition::Digit, 200'000},
                    Batch{Operation::Minus, Edition::Limb, 200'000},
                    Batch{Operation::Minus, Edition::Digit, 200'000},
                    Batch{Operation::Times, Edition::Limb, 200'000},
                    Batch{Operation::Times, Edition::Digit, 200'000},
                    Batch{Operation::Divide, Edition::Limb, 200'000},
                    Batch{Operation::Divide, Edition::Digit, 200'000},
                    Batch{Operation::Fac, Edition::Limb, 200'000},
                    Batch{Operation::Fac, Edition::Digit, 200'000},
                    Batch{Operation::Square, Edition::Limb, 200'000},
                    Batch{Operation::Root, Edition::Limb, 20'000}),
    RunName);

// The comparison is worth what its calls reach: for each operation and
// edition, numbers the engines answer with numbers, operands of one
// character and of 255, texts that are no numbers (answered "bad"), and for
// DIVIDE both kinds of quotient.
TEST(CallMaker, MakesCallsOfEveryShapeForEachOperation) {
  for (const Batch& batch : {Batch{Operation::Plus, Edition::Limb, 1000},
                             Batch{Operation::Minus, Edition::Digit, 1000},
                             Batch{Operation::Times, Edition::Limb, 1000},
                             Batch{Operation::Divide, Edition::Digit, 1000},
                             Batch{Operation::Fac, Edition::Limb, 1000},
                             Batch{Operation::Square, Edition::Limb, 1000},
                             Batch{Operation::Root, Edition::Limb, 300}}) {
    SCOPED_TRACE(OperationName(batch.operation));
    const bool two = DescriptionOf(batch.operation).operands == 2;
    CallMaker maker(7);
    const int calls = static_cast<int>(batch.calls);
    int answeredNumbers = 0, answeredBad = 0, integerOnly = 0;
    std::size_t shortest = ShortText::Capacity, longest = 0;
    for (int i = 0; i < calls; ++i) {
      const Call call = maker.Next(batch.operation, batch.edition);
      const std::string answer = Compare(call).reference;
      if (!call.knownValid) (answer == "bad" ? answeredBad : answeredNumbers) += 1;
      integerOnly += call.integerOnly;
      for (const std::string* operand : {&call.first, &call.second}) {
        if (operand == &call.second && !two) continue;
        if (!IsDecimal(*operand)) continue;
        shortest = std::min(shortest, operand->size());
        longest = std::max(longest, operand->size());
      }
    }
    EXPECT_GT(answeredNumbers, calls / 3);
    EXPECT_GT(answeredBad, 0);
    EXPECT_EQ(shortest, 1u);
    EXPECT_EQ(longest, ShortText::Capacity);
    if (batch.operation == Operation::Divide) {
      EXPECT_GT(integerOnly, calls / 4);
      EXPECT_LT(integerOnly, calls * 3 / 4);
    }
  }
}

// The digits of a long operand without its sign, point and leading zeros.
std::string SignificantDigits(const std::string& operand) {
  std::string digits;
  for (char character : operand) {
    if (character >= '0' && character <= '9' && !(digits.empty() && character == '0')) {
      digits += character;
    }
  }
  return digits;
}

// Whether the digits are a block of two to five repeated, not one digit over.
bool RepeatsABlock(const std::string& digits) {
  if (digits.find_first_not_of(digits.front()) == std::string::npos) return false;
  for (std::size_t block = 2; block <= 5; ++block) {
    bool repeats = true;
    for (std::size_t i = block; i < digits.size() && repeats; ++i) {
      repeats = digits[i] == digits[i - block];
    }
    if (repeats) return true;
  }
  return false;
}

// The digit patterns carries, borrows and divisions turn on come in
// operands longer than a word too, each some hundred times in these calls,
// where other draws make one far fewer times: a power of ten, nines
// and zeros mixed, a block repeated, all nines. So does the decided
// unchecked TIMES (an empty operand beside a full one) with the full one
// negative.
TEST(CallMaker, MakesLongOperandsOfEachDigitPattern) {
  constexpr std::size_t Long = 17;  // more digits than a word holds
  CallMaker maker(7);
  int powersOfTen = 0, ninesAndZeros = 0, repeatedBlocks = 0, nines = 0;
  int emptyBesideFullNegative = 0;
  for (int i = 0; i < 4000; ++i) {
    const Call call = maker.Next(Operation::Times, Edition::Digit);
    for (const std::string* operand : {&call.first, &call.second}) {
      const std::string& other = operand == &call.first ? call.second : call.first;
      emptyBesideFullNegative += call.knownValid && operand->empty() &&
                                 other.size() == ShortText::Capacity && other.starts_with('-');
      if (!IsDecimal(*operand)) continue;
      const std::string digits = SignificantDigits(*operand);
      if (digits.size() < Long) continue;
      powersOfTen += digits[0] == '1' && digits.find_first_not_of('0', 1) == std::string::npos;
      ninesAndZeros += digits.find_first_not_of("09") == std::string::npos &&
                       digits.find('0') != std::string::npos;
      repeatedBlocks += RepeatsABlock(digits);
      nines += digits.find_first_not_of('9') == std::string::npos;
    }
  }
  EXPECT_GT(powersOfTen, 100);
  EXPECT_GT(ninesAndZeros, 100);
  EXPECT_GT(repeatedBlocks, 100);
  EXPECT_GT(nines, 100);
  EXPECT_GT(emptyBesideFullNegative, 0);
}

std::string Repeat(std::size_t count, char character) { return std::string(count, character); }

struct Row {
  std::string id;
  Operation operation;
  std::string first;
  std::string second = "";
  bool integerOnly = false;
};

// Runs each row in both editions that have its operation.
void ExpectEnginesAgree(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    for (Edition edition : {Edition::Limb, Edition::Digit}) {
      if (!HasOperation(edition, row.operation)) continue;
      const Call call{row.operation, edition, row.first, row.second, false, row.integerOnly};
      const EngineAnswers answers = Compare(call);
      EXPECT_EQ(answers.fast, answers.reference) << row.id << ": " << Describe(call, answers);
    }
  }
}

// Where a word, a limb or a digit count ends: 8, 9 and 10 digits lie
// around the reference's limbs, 16 to 19 around the fast engine's words.
TEST(DifferentialRows, EnginesAgreeWhereTheirWordsEnd) {
  ExpectEnginesAgree({
      {"plus-8", Operation::Plus, Repeat(8, '9'), "1"},
      {"plus-9", Operation::Plus, Repeat(9, '9'), "1"},
      {"plus-10", Operation::Plus, std::string("1").append(9, '0'), "-1"},
      {"plus-16", Operation::Plus, Repeat(16, '9'), "1"},
      {"plus-18", Operation::Plus, Repeat(18, '9'), ".000000000000000001"},
      {"plus-19", Operation::Plus, Repeat(19, '9'), Repeat(19, '9')},
      {"minus-17", Operation::Minus, std::string("1").append(16, '0'), "1"},
      {"minus-19", Operation::Minus, std::string("1").append(18, '0'),
       std::string(".").append(18, '9')},
      {"times-8", Operation::Times, Repeat(8, '9'), Repeat(8, '9')},
      {"times-9", Operation::Times, Repeat(9, '9'), Repeat(9, '9')},
      {"times-10", Operation::Times, std::string("1").append(9, '0'),
       std::string("-").append(10, '9')},
      {"times-16", Operation::Times, Repeat(16, '9'), Repeat(16, '9')},
      {"times-18", Operation::Times, std::string("1").append(17, '0'), Repeat(18, '9')},
      {"times-19", Operation::Times, Repeat(19, '9'), std::string(".").append(19, '9')},
      {"square-17", Operation::Square, std::string("1").append(15, '0').append("1")},
      {"divide-8", Operation::Divide, "1", Repeat(8, '9')},
      {"divide-9", Operation::Divide, Repeat(9, '9'), std::string("7").append(8, '3')},
      {"divide-10", Operation::Divide, "22", std::string("1").append(9, '7')},
      {"divide-16", Operation::Divide, "1", Repeat(16, '9')},
      {"divide-17", Operation::Divide, "1", std::string("1").append(15, '0').append("1")},
      {"divide-18", Operation::Divide, Repeat(250, '9'), std::string("1").append(17, '3')},
      {"divide-19", Operation::Divide, Repeat(250, '9'), Repeat(19, '7'), true},
      {"root-16", Operation::Root, Repeat(16, '9')},
      {"root-17", Operation::Root, std::string("1").append(16, '0')},
      {"root-32", Operation::Root, Repeat(32, '9')},
      {"root-33", Operation::Root, std::string("1").append(32, '0')},
      {"fac-word", Operation::Fac, "18"},  // 18! fills most of a word
  });
}

TEST(DifferentialRows, EnginesAgreeOnOneWordDivisors) {
  ExpectEnginesAgree({
      {"one-digit", Operation::Divide, "1", "3"},
      {"sevenths", Operation::Divide, "22", "7"},
      {"scaled-to-one-word", Operation::Divide, "1", ".0000000000000007"},
      {"four-digits", Operation::Divide, Repeat(250, '9'), "7919"},
      {"four-digits-integer", Operation::Divide, Repeat(250, '9'), "7919", true},
      {"full-word", Operation::Divide, std::string("-").append(200, '8'), Repeat(16, '9')},
      {"word-and-remainder-zero", Operation::Divide, Repeat(32, '9'), Repeat(16, '9')},
      // A step of short division whose quotient word the reciprocal still
      // puts one too low after its first correction, so that the rare
      // second one raises it: a divisor just above a power of two (2^20 +
      // 16), whose reciprocal loses almost a whole unit to its cut, and a
      // dividend found by search.
      {"two-by-one-raised", Operation::Divide, "2806131011136128024568", "1048592", true},
  });
}

// A disagreement's report is all there is to replay it from: the call with
// every operand as a C string literal and its length, and both answers.
TEST(DifferentialReport, DescribesTheCallAndBothAnswersAsCStringLiterals) {
  struct Case {
    Call call;
    EngineAnswers answers;
    std::string described;
  };
  const Case cases[] = {
      {{Operation::Divide, Edition::Digit, "1\"\\", "\x01\xFF", true, true},
       {"0.5", "bad", true},
       "digit DIVIDE(\"1\\\"\\\\\" (3), \"\\x01\\xFF\" (2), true, true)\n"
       "  fast      \"0.5\" (3)\n"
       "  reference \"bad\" (3)"},
      {{Operation::Plus, Edition::Limb, "", "-0", false, false},
       {"-0", "0", true},
       "limb PLUS(\"\" (0), \"-0\" (2), false)\n"
       "  fast      \"-0\" (2)\n"
       "  reference \"0\" (1)"},
      {{Operation::Root, Edition::Limb, "2", "", false, false},
       {"1.4", "", true},
       "limb ROOT(\"2\" (1))\n"
       "  fast      \"1.4\" (3)\n"
       "  reference \"\" (0)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(c.call, c.answers), c.described);
  }
}

// Long division's estimate of a quotient word is one too large only when the
// divisor's words below its top two make up the difference: a divisor
// already at its top scale (leading 6), its lowest word almost full, and a
// dividend of twice the divisor less one. Its words estimate 2 where 1 is
// right, and the step adds the divisor back.
TEST(DifferentialRows, EnginesAgreeWhereLongDivisionAddsBack) {
  const std::string divisor = "600000000001234509876543210123459999999999999997";
  const std::string dividend = "1200000000002469019753086420246919999999999999993";
  for (Edition edition : {Edition::Limb, Edition::Digit}) {
    for (bool integerOnly : {true, false}) {
      const Call call{Operation::Divide, edition, dividend, divisor, false, integerOnly};
      const EngineAnswers answers = Compare(call);
      EXPECT_EQ(answers.fast, answers.reference) << "add-back: " << Describe(call, answers);
      if (integerOnly) {
        EXPECT_EQ(answers.fast, "1");
      }
    }
  }
}

// The answers earlier work decided, in both engines.
TEST(DifferentialRows, EnginesKeepTheDecidedAnswers) {
  const std::string full = Repeat(255, '9');
  ExpectEnginesAgree({
      // A root of 254 or 255 integer digits is the true root.
      {"root-254", Operation::Root, Repeat(254, '9')},
      {"root-255", Operation::Root, full},
      {"root-254-point", Operation::Root, Repeat(254, '4').append(".")},
      // No quotient loses an integer digit to its sign.
      {"negative-full-quotient", Operation::Divide, full, "-1"},
      {"negative-full-integer", Operation::Divide, full, "-3", true},
      // A signed zero fraction multiplies to "-0".
      {"times-one-minus-point-zero", Operation::Times, "1", "-.0"},
      // The scaling stops at the length limit.
      {"longest-scaling", Operation::Divide, "1", std::string(".").append(253, '0').append("1")},
      // A zero brought down into an empty remainder keeps it empty.
      {"zeros-brought-down", Operation::Divide, "1005", "5"},
      {"zeros-brought-down-fraction", Operation::Divide, "10012", "50"},
  });
  // An unchecked empty operand beside a full one: "bad" in digit TIMES.
  for (const auto& [first, second] :
       {std::pair{std::string(), full}, std::pair{full, std::string()}}) {
    const Call call{Operation::Times, Edition::Digit, first, second, true, false};
    const EngineAnswers answers = Compare(call);
    EXPECT_EQ(answers.fast, "bad") << Describe(call, answers);
    EXPECT_EQ(answers.reference, "bad") << Describe(call, answers);
  }
}

}  // namespace
}  // namespace decarith::differential
