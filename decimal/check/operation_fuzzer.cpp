// libFuzzer harness for one decimal operation (DECARITH_FUZZED_OPERATION:
// Plus, Minus, Times, Divide, Fac, Square or Root) in every edition that has
// it, judged against exact arithmetic (decimal/check/oracle.h).
//
// Each input makes one or two operand texts, and every call is made on them:
// both editions, KnownValid false and true, and for DIVIDE IntegerOnly false
// and true. A checked call must give "bad" for a text that is no number and
// otherwise what the oracle says: "bad" only where a failure rule gives it,
// else a well-formed number whose value is the exact result cut after its
// last digit. KnownValid true must give the same text for numbers, and may
// give anything for other texts, but never fault (the sanitizers watch). Where
// the reference engine is built, the program's engine must give its texts
// byte for byte.
//
// The bytes describe the operands rather than spell them, so that one
// mutated byte turns 3 digits into 250, moves the point to the front or gives
// the number a sign. Each operand starts with a mode byte (mode % 8):
//   0      any bytes: a length byte, then that many bytes as they are
//   1      a text from a table of zero forms, units and near-numbers
//   2      a number, then one character put in or over it (mostly no number)
//   3      the second operand made from the first: the same text, the other
//          sign, the last digit changed, the same shape with other digits, or
//          the point moved (the first operand: a number)
//   4 to 7 a number: a length byte (1 to 255 characters in all), a shape
//          byte (bit 0 minus sign; bits 1-2 no point, point at a chosen
//          digit, first or last; bits 3-5 the digits: pseudo-random, nines,
//          zeros, a one and zeros, nines and zeros, a repeated group, a group
//          then zeros, nines then a group; bit 6 leading zeros, bit 7 zeros
//          at the end), then the bytes each of those asks for.
// Bytes past the end read as 0, so every input makes operands.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decimal/check/operation_table.h"  // the operation's description
#include "decimal/check/oracle.h"
#include "decimal/decarith.h"

namespace decarith {
namespace {

constexpr Operation Fuzzed = Operation::DECARITH_FUZZED_OPERATION;
constexpr bool TwoOperands = DescriptionOf(Fuzzed).operands == 2;
constexpr bool TakesKnownValid = DescriptionOf(Fuzzed).flags > 0;
constexpr bool InDigitEdition = HasOperation(Edition::Digit, Fuzzed);

// --- Operands from the fuzzer's bytes ---------------------------------------

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  std::string Take(std::size_t count) {
    count = std::min(count, size_ - at_);
    std::string taken(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return taken;
  }

  std::uint32_t Seed() {
    std::uint32_t seed = 0;
    for (int byte = 0; byte < 4; ++byte) seed = seed << 8 | Next();
    return seed;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Digits with no period the fuzzer would have to spell out.
class DigitStream {
 public:
  explicit DigitStream(std::uint32_t seed) : state_(seed) {}
  char Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<char>('0' + (state_ >> 24) % 10);
  }
  bool Bit() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 31) != 0;
  }

 private:
  std::uint32_t state_;
};

std::string Group(Bytes& in) {
  std::string group(in.Next() % 16 + 1, '0');
  for (char& digit : group) digit = static_cast<char>('0' + in.Next() % 10);
  return group;
}

std::string Digits(Bytes& in, std::size_t count, unsigned pattern) {
  std::string digits(count, '0');
  switch (pattern) {
    case 0: {
      DigitStream stream(in.Seed());
      for (char& digit : digits) digit = stream.Next();
      break;
    }
    case 1:
      std::fill(digits.begin(), digits.end(), '9');
      break;
    case 2:
      break;
    case 3:
      if (count > 0) digits[0] = '1';
      break;
    case 4: {  // carries and borrows that run far
      DigitStream stream(in.Seed());
      for (char& digit : digits) digit = stream.Bit() ? '9' : '0';
      break;
    }
    case 5: {
      std::string group = Group(in);
      for (std::size_t i = 0; i < count; ++i) digits[i] = group[i % group.size()];
      break;
    }
    case 6: {
      std::string group = Group(in);
      std::copy_n(group.begin(), std::min(count, group.size()), digits.begin());
      break;
    }
    default: {
      std::fill(digits.begin(), digits.end(), '9');
      std::string group = Group(in);
      std::size_t taken = std::min(count, group.size());
      std::copy_n(group.end() - static_cast<std::ptrdiff_t>(taken), taken,
                  digits.end() - static_cast<std::ptrdiff_t>(taken));
    }
  }
  return digits;
}

std::string Number(Bytes& in) {
  std::size_t length = std::max<std::size_t>(in.Next(), 1);
  std::uint8_t shape = in.Next();
  bool negative = (shape & 1) != 0 && length >= 2;
  unsigned pointPlace = (shape >> 1) & 3;
  bool point = pointPlace != 0 && length - negative >= 2;
  std::size_t digitCount = length - negative - point;
  std::string text = Digits(in, digitCount, (shape >> 3) & 7);
  if ((shape & 0x40) != 0) std::fill_n(text.begin(), in.Next() % digitCount + 1, '0');
  if ((shape & 0x80) != 0) std::fill_n(text.rbegin(), in.Next() % digitCount + 1, '0');
  if (point) {
    std::size_t at = pointPlace == 1 ? in.Next() % (digitCount + 1)
                                     : (pointPlace == 2 ? 0 : digitCount);
    text.insert(at, 1, '.');
  }
  return negative ? "-" + text : text;
}

std::string Special(Bytes& in) {
  using namespace std::string_view_literals;
  static constexpr std::string_view texts[] = {
      "0",   "-0",   "0.0", ".0",  "0.",   "-0.",  "-.0",  "00",  "1",     "1.",  "-1",
      "01",  "1.0",  "5.",  ".5",  "-.5",  "007",  "-007", "9",   "10",    "100", "0.25",
      "2",   "-2.5", "4",   "145", "0145", "146",  "-145", "",    ".",     "-",   "-.",
      "bad", "+1",   " 1",  "1 ",  "1e5",  "--1",  "1-2",  "5..", "1.2.3", "\0" "1"sv};
  return std::string(texts[in.Next() % (sizeof texts / sizeof texts[0])]);
}

std::string Spoiled(Bytes& in) {
  static constexpr char characters[] = {'-', '.', '+', ' ', 'e', '\0', 'x', '0'};
  std::string text = Number(in);
  std::size_t at = in.Next() % (text.size() + 1);
  std::uint8_t choice = in.Next();
  char character = characters[(choice >> 1) % sizeof characters];
  if ((choice & 1) != 0 && at < text.size()) {
    text[at] = character;
  } else {
    text.insert(at, 1, character);
  }
  return text.substr(0, ShortText::Capacity);
}

std::string Partner(Bytes& in, const std::string& first) {
  std::string text = first;
  switch (in.Next() % 5) {
    case 0:
      break;
    case 1:
      if (text.starts_with('-')) {
        text.erase(0, 1);
      } else if (text.size() < ShortText::Capacity) {
        text.insert(0, 1, '-');
      }
      break;
    case 2: {
      auto last = text.find_last_of("0123456789");
      if (last != std::string::npos) {
        text[last] = text[last] == '9' ? '8' : static_cast<char>(text[last] + 1);
      }
      break;
    }
    case 3: {
      DigitStream stream(in.Seed());
      for (char& character : text) {
        if (character >= '0' && character <= '9') character = stream.Next();
      }
      break;
    }
    default: {
      auto point = text.find('.');
      if (point != std::string::npos) text.erase(point, 1);
      std::size_t from = text.starts_with('-') ? 1 : 0;
      std::size_t at = from + in.Next() % (text.size() - from + 1);
      if (in.Next() % 2 == 0) text.insert(at, 1, '.');
      break;
    }
  }
  return text.substr(0, ShortText::Capacity);
}

std::string Operand(Bytes& in, const std::string* first) {
  switch (in.Next() % 8) {
    case 0: return in.Take(in.Next());
    case 1: return Special(in);
    case 2: return Spoiled(in);
    case 3: return first != nullptr ? Partner(in, *first) : Number(in);
    default: return Number(in);
  }
}

// --- The calls --------------------------------------------------------------

struct Call {
  Edition edition;
  bool knownValid;
  bool integerOnly;
};

ShortText Calculate(const OperationTable& table, const ShortText& a, const ShortText& b,
                    const Call& call) {
  return RunOperation(table, Fuzzed, a, b, call.knownValid, call.integerOnly);
}

// The digit edition is called only for the operations it has.
ShortText Calculate(const ShortText& a, const ShortText& b, const Call& call) {
  const bool digit = InDigitEdition && call.edition == Edition::Digit;
  return Calculate(digit ? FastTable<Edition::Digit> : FastTable<Edition::Limb>, a, b, call);
}

#if VELMORA_FUZZ_REFERENCE
ShortText CalculateByReference(const ShortText& a, const ShortText& b, const Call& call) {
  const bool digit = InDigitEdition && call.edition == Edition::Digit;
  return Calculate(digit ? ReferenceTable<Edition::Digit> : ReferenceTable<Edition::Limb>, a, b,
                   call);
}

// The reference engine's long division and root take up to a millisecond;
// a quarter of the inputs, picked by their operands, keeps the fuzzer fast.
bool ComparedWithReference(const std::string& a, const std::string& b) {
  if constexpr (Fuzzed != Operation::Divide && Fuzzed != Operation::Root) return true;
  std::uint32_t hash = 2166136261u;
  for (const std::string* text : {&a, &b}) {
    for (char character : *text) hash = (hash ^ static_cast<std::uint8_t>(character)) * 16777619u;
  }
  return hash % 4 == 0;
}
#endif

oracle::Expectation Expected(const std::string& a, const std::string& b, const Call& call) {
  switch (Fuzzed) {
    case Operation::Plus: return oracle::SumOrDifference(call.edition, a, b, false);
    case Operation::Minus: return oracle::SumOrDifference(call.edition, a, b, true);
    case Operation::Times: return oracle::Product(call.edition, a, b);
    case Operation::Divide: return oracle::Quotient(call.edition, a, b, call.integerOnly);
    case Operation::Fac: return oracle::Factorial(a);
    case Operation::Square: return oracle::Product(Edition::Limb, a, a);
    case Operation::Root: return oracle::Root(a);
  }
  return oracle::Bad("no operation");
}

// --- Reporting --------------------------------------------------------------

std::string Shown(std::string_view text) {
  std::string shown = "\"";
  for (char character : text) {
    auto byte = static_cast<std::uint8_t>(character);
    if (byte >= 0x20 && byte < 0x7F && character != '"' && character != '\\') {
      shown += character;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown + "\" (" + std::to_string(text.size()) + ")";
}

[[noreturn]] void Fail(const std::string& a, const std::string& b, const Call& call,
                       const ShortText& result, std::string_view problem) {
  std::string operands = Shown(a);
  if (TwoOperands) operands += ", " + Shown(b);
  constexpr std::string_view name = OperationName(Fuzzed);
  std::fprintf(stderr, "%s %.*s(%s%s%s)\n  gave %s: %.*s\n",
               call.edition == Edition::Limb ? "limb" : "digit",
               static_cast<int>(name.size()), name.data(), operands.c_str(),
               TakesKnownValid ? (call.knownValid ? ", KnownValid" : ", checked") : "",
               Fuzzed == Operation::Divide ? (call.integerOnly ? ", IntegerOnly" : ", whole") : "",
               Shown(result).c_str(), static_cast<int>(problem.size()), problem.data());
  std::abort();
}

// The well-formedness test, as a reader of the library's contract would
// write it: not empty; only digits, "." and "-"; at most one point; a minus
// sign only first; a digit somewhere.
bool WellFormed(std::string_view text) {
  std::size_t points = 0;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char character = text[i];
    if (character == '.') {
      ++points;
    } else if (character >= '0' && character <= '9') {
      ++digits;
    } else if (!(character == '-' && i == 0)) {
      return false;
    }
  }
  return points <= 1 && digits > 0;
}

void CheckOperands(const std::string& a, const std::string& b, bool valid) {
  Edition editions[] = {Edition::Limb, Edition::Digit};
  for (Edition edition : editions) {
    if (edition == Edition::Digit && !InDigitEdition) continue;
    for (bool integerOnly : {false, true}) {
      if (integerOnly && Fuzzed != Operation::Divide) continue;
      Call checked{edition, false, integerOnly};
      ShortText result = Calculate(ShortText(a), ShortText(b), checked);
      oracle::Expectation expected = valid ? Expected(a, b, checked) : oracle::Bad("no number");
      if (std::optional<std::string> problem = oracle::Judge(expected, result)) {
        Fail(a, b, checked, result, *problem);
      }
      if constexpr (Fuzzed == Operation::Square) {
        ShortText product = TIMES<Edition::Limb>(ShortText(a), ShortText(a), false);
        if (result != product) {
          Fail(a, b, checked, result, "not TIMES(x, x, false): " + Shown(product));
        }
      }
#if VELMORA_FUZZ_REFERENCE
      bool compared = ComparedWithReference(a, b);
      if (compared) {
        ShortText byReference = CalculateByReference(ShortText(a), ShortText(b), checked);
        if (byReference != result) {
          Fail(a, b, checked, result, "the reference engine gives " + Shown(byReference));
        }
      }
#endif
      if (!TakesKnownValid) continue;
      // Unchecked: for numbers the same text; for anything else any text,
      // but without fault.
      Call unchecked{edition, true, integerOnly};
      ShortText uncheckedResult = Calculate(ShortText(a), ShortText(b), unchecked);
      if (!valid) continue;
      if (uncheckedResult != result) {
        Fail(a, b, unchecked, uncheckedResult, "differs from the checked call's " + Shown(result));
      }
#if VELMORA_FUZZ_REFERENCE
      if (compared && CalculateByReference(ShortText(a), ShortText(b), unchecked) != result) {
        Fail(a, b, unchecked, uncheckedResult, "the reference engine gives another text");
      }
#endif
    }
  }
}

}  // namespace
}  // namespace decarith

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace decarith;
  Bytes in(data, size);
  std::string a = Operand(in, nullptr).substr(0, ShortText::Capacity);
  std::string b = TwoOperands ? Operand(in, &a).substr(0, ShortText::Capacity) : std::string();
  bool valid = true;
  for (const std::string* text : {&a, &b}) {
    if (text == &b && !TwoOperands) break;
    if (IsDecimal(*text) != WellFormed(*text)) {
      std::fprintf(stderr, "IsDecimal(%s) is %s\n", Shown(*text).c_str(),
                   IsDecimal(*text) ? "true" : "false");
      std::abort();
    }
    valid = valid && WellFormed(*text);
  }
  CheckOperands(a, b, valid);
  return 0;
}
