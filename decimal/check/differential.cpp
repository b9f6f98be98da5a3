/*
 * Makes pseudo-random decimal calls, runs them through the fast and the reference engine and
 * reports where the texts differ. Soak drives the loop: CallMaker::Next builds a call, the
 * comparison returns both answers and whether they count, and Describe writes up the first
 * mismatches. Next picks operands from builders that rest on Number, Digits and Length, and a
 * second operand is often derived from the first. The draws share one generator, so a call depends
 * on the draws before it, and adding or reordering a draw changes the calls a seed gives from
 * there on.
 */
#include "decimal/check/differential.h"

#include <algorithm>
#include <cstdio>

namespace decarith::differential {
namespace {

// The longest text, 255 characters.
constexpr std::size_t Capacity = ShortText::Capacity;

}  // namespace

std::string_view EditionName(Edition edition) {
  return edition == Edition::Limb ? "limb" : "digit";
}

namespace {

bool TakesTwo(Operation operation) { return DescriptionOf(operation).operands == 2; }

ShortText Run(const OperationTable& table, const Call& call) {
  return RunOperation(table, call.operation, ShortText(call.first), ShortText(call.second),
                      call.knownValid, call.integerOnly);
}

// Whether the library decides the answer to the call.
bool Decided(const Call& call) {
  // Only an unchecked call of two operands can lack a decided answer. With knownValid false, a
  // text that is no number is still compared, since both engines must reject it alike.
  if (!call.knownValid || !TakesTwo(call.operation)) return true;
  if (IsDecimal(call.first) && IsDecimal(call.second)) return true;
  // An unchecked empty operand beside a full one: "bad" in digit TIMES.
  return call.operation == Operation::Times && call.edition == Edition::Digit &&
         ((call.first.empty() && call.second.size() == Capacity) ||
          (call.second.empty() && call.first.size() == Capacity));
}

// An operand as a C string literal, bytes that are no printable ASCII as
// escapes, with its length.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char character : text) {
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(character);
    } else if (character >= 32 && character < 127) {
      quoted += static_cast<char>(character);
    } else {
      // The longest escape, such as \xFF, takes four characters and a terminator. The loop reads
      // unsigned char because a negative char would be widened to int and print eight hex digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", character);
      quoted += escape;
    }
  }
  return quoted + "\" (" + std::to_string(text.size()) + ")";
}

}  // namespace

EngineAnswers Compare(const Call& call) {
  const bool limb = call.edition == Edition::Limb;
  ShortText fast = Run(limb ? FastTable<Edition::Limb> : FastTable<Edition::Digit>, call);
  ShortText reference =
      Run(limb ? ReferenceTable<Edition::Limb> : ReferenceTable<Edition::Digit>, call);
  // The answers are copied into strings of their own, as the views point into locals that end with
  // this function.
  return {std::string(fast.view()), std::string(reference.view()), Decided(call)};
}

std::string Describe(const Call& call, const EngineAnswers& answers) {
  std::string text = std::string(EditionName(call.edition)) + " " +
                     std::string(OperationName(call.operation)) + "(" + Quoted(call.first);
  if (TakesTwo(call.operation)) {
    text += ", " + Quoted(call.second) + (call.knownValid ? ", true" : ", false");
  }
  if (call.operation == Operation::Divide) text += call.integerOnly ? ", true" : ", false";
  return text + ")\n  fast      " + Quoted(answers.fast) + "\n  reference " +
         Quoted(answers.reference);
}

SoakCount Soak(std::uint64_t seed, Operation operation, Edition edition, std::uint64_t calls,
               std::ostream& report, Comparison compare) {
  // Operation and edition are mixed into the seed so that their runs differ. A reported seed
  // therefore replays a call only with the same operation and edition.
  CallMaker maker(seed ^ (static_cast<std::uint64_t>(operation) << 8) ^
                  static_cast<std::uint64_t>(edition));
  SoakCount count;
  for (std::uint64_t i = 0; i < calls; ++i) {
    const Call call = maker.Next(operation, edition);
    const EngineAnswers answers = compare(call);
    // An undecided call has still run in both engines by now, but it is left out of the count, so
    // compared can end below calls.
    if (!answers.compared) continue;
    ++count.compared;
    if (answers.fast == answers.reference) continue;
    // The increment stands in the condition so that mismatches past the limit are still counted:
    // the tenth sees 9 and is described, the eleventh sees 10 and is only counted.
    if (count.disagreements++ < DescribedDisagreements) {
      report << Describe(call, answers) << "\n  seed " << seed << '\n';
    }
  }
  return count;
}

// --- The calls ----------------------------------------------------------------

std::size_t CallMaker::Below(std::size_t bound) {
  // The distribution includes both its ends, hence bound - 1. The bound must be at least 1, since
  // 0 would wrap to the largest size. How the distribution maps generator output is left to the
  // standard library, so a seed may give other calls with another one.
  return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

std::size_t CallMaker::Between(std::size_t low, std::size_t high) {
  // Both ends can be drawn: Between(1, 4) adds 0 to 3 to 1. Low must not exceed high.
  return low + Below(high - low + 1);
}

bool CallMaker::OneIn(std::size_t chances) { return Below(chances) == 0; }

std::size_t CallMaker::Length() {
  // Where the text limit and the engines' elements and words end: the
  // reference's four-digit limbs, the fast engine's sixteen-digit words.
  static constexpr std::size_t Half = Capacity / 2;  // two operands about this long fill a text
  static constexpr std::size_t Limits[] = {Half - 1,     Half,         Half + 1,
                                           Capacity - 2, Capacity - 1, Capacity};
  static constexpr std::size_t Boundaries[] = {1,  2,  3,  4,  5,  7,  8,  9,  10,  15,  16,  17,
                                               18, 19, 20, 31, 32, 33, 47, 48, 49,  63,  64,  65,
                                               95, 96, 97, 127, 128, 129, 239, 240, 241};
  // Of twenty draws, six spread over the whole range, three hit the text limits, three the word
  // ends, and eight stay at 24 or below.
  switch (Below(20)) {
    case 0: case 1: case 2: case 3: case 4: case 5: return Between(1, Capacity);
    case 6: case 7: case 8: return Pick(Limits);
    case 9: case 10: case 11: return Pick(Boundaries);
    default: return Between(1, 24);
  }
}

std::string CallMaker::Digits(std::size_t count) {
  std::string digits(count, '0');
  switch (Below(12)) {
    case 0: std::fill(digits.begin(), digits.end(), '9'); break;
    case 1: break;
    // A power of ten, or a lone 1 for a count of one.
    case 2:
      if (count > 0) digits[0] = '1';
      break;
    case 3:  // nines and zeros: carries and borrows that run far
      for (char& digit : digits) digit = OneIn(2) ? '9' : '0';
      break;
    case 4: {  // a repeated block
      const std::size_t block = Between(1, 5);
      std::string pattern;
      for (std::size_t i = 0; i < block; ++i) pattern += static_cast<char>('0' + Below(10));
      // With the block 407 and a count of 7 this gives 4074074, the last block cut short.
      for (std::size_t i = 0; i < count; ++i) digits[i] = pattern[i % block];
      break;
    }
    default:
      for (char& digit : digits) digit = static_cast<char>('0' + Below(10));
  }
  // Leading or trailing zeros on top of the pattern.
  if (count > 1 && OneIn(6)) std::fill_n(digits.begin(), Between(1, count - 1), '0');
  // Either fill alone leaves at least one digit of the pattern, but both together can wipe it out:
  // of five digits, three leading and three trailing zeros leave none.
  if (count > 1 && OneIn(6)) std::fill_n(digits.rbegin(), Between(1, count - 1), '0');
  return digits;
}

std::string CallMaker::Number(std::size_t length) {
  // Partner asks for up to Capacity + 2; no caller asks for none, and one
  // that did would get one character, as Partner asks for at the limit.
  length = std::clamp<std::size_t>(length, 1, Capacity);
  // The length counts sign and point too, so a text of one character has room for neither.
  const bool negative = length >= 2 && OneIn(3);
  const std::size_t rest = length - (negative ? 1 : 0);
  std::size_t point = std::string::npos;
  // A point needs a digit beside it, so a lone remaining character stays a digit: length 2 with a
  // sign gives -5, never a bare sign and point.
  if (rest >= 2) {
    switch (Below(10)) {
      case 0: case 1: case 2: case 3: break;
      case 4: point = 0; break;
      case 5: point = rest - 1; break;
      default: point = Below(rest);
    }
  }
  std::string text = Digits(point == std::string::npos ? rest : rest - 1);
  // For length 6 with a sign, rest is 5. A point at 2 goes into four digits, 1234 to 12.34, and
  // the sign makes -12.34. A point at rest - 1 equals the size of the digits and so is appended.
  if (point != std::string::npos) text.insert(point, 1, '.');
  return negative ? std::string("-").append(text) : text;
}

std::string CallMaker::NonNumber() {
  static const char* const Texts[] = {"",   ".",   "-",   "-.",  "bad", "1-2", "1.2.3", "+1",
                                      " 1", "1 ",  "1e5", "--1", "5..", "-+",  "0-",    "-0-",
                                      "..5", "1,5", "-.-", "-1-"};
  switch (Below(3)) {
    case 0: return Pick(Texts);
    case 1: {  // any bytes, mostly those of numbers
      std::string text(Below(Capacity + 1), '0');
      for (char& character : text) {
        character = OneIn(4) ? static_cast<char>(Below(256)) : "0123456789.-"[Below(12)];
      }
      return text;
    }
    default: {  // a number with a stray character
      std::string text = Number();
      // The result can still be a number, as when a point put into 12 gives 1.2, or when the cut
      // to 255 characters drops a stray last one. Next therefore tests the operands with IsDecimal
      // instead of relying on where they came from.
      text.insert(Below(text.size() + 1), 1, "x-.+ e"[Below(6)]);
      return text.substr(0, Capacity);
    }
  }
}

std::string CallMaker::Operand() {
  static const char* const Zeros[] = {"0",    "00",    "000", "0.",  "0.0",     ".0",
                                      "-0",   "-0.",   "-.0", "-0.0", "-00.000", "000.000",
                                      ".000", "00."};
  static const char* const Specials[] = {
      "1",  "-1", "1.",  "1.0", "01",  "-007", "007", "2",  ".5",  "5.", "10", "100",
      "0.25", "99999999", "100000000", "9999999999999999", "10000000000000000", "-.5"};
  switch (Below(20)) {
    case 0: case 1: return Pick(Zeros);
    case 2: return Pick(Specials);
    case 3: return NonNumber();
    default: return Number();
  }
}

std::string CallMaker::Partner(const std::string& first, Operation operation) {
  switch (Below(14)) {
    case 0: return first;
    case 1:
      if (first.starts_with('-')) return first.substr(1);
      // The same value with its sign turned, so that sums cancel to zero. A first operand of 255
      // characters loses its last one to the sign.
      return std::string("-").append(first).substr(0, Capacity);
    case 2: {  // one digit apart
      std::string near = first;
      auto last = near.find_last_of("0123456789");
      // A 9 becomes 8 and any other digit 9, so the digit does change: 120 gives 129. The digits
      // before it stay equal and cancel in a subtraction.
      if (last != std::string::npos) near[last] = near[last] == '9' ? '8' : '9';
      return near;
    }
    case 3: return Number(first.empty() ? Length() : first.size());
    case 4: case 5: {
      // Lengths that together meet the limit: products and sums of 255
      // characters and one more (one character where the first alone
      // meets it, as Number would make of none).
      const std::size_t together =
          operation == Operation::Times ? Between(Capacity - 1, Capacity + 2) : Capacity;
      // For a product with together at 256, a first operand of 100 characters gets a partner of
      // 156. The comparison keeps the unsigned subtraction from wrapping when the first is as long
      // or longer. An empty first can ask for 257, which Number clamps.
      return Number(together > first.size() ? together - first.size() : 1);
    }
    default: return Operand();
  }
}

std::string CallMaker::Divisor(const std::string& dividend) {
  switch (Below(10)) {
    case 0: case 1: case 2: return Number(Between(1, 4));  // short: long quotients
    case 3: return Number(Between(2, 18));                 // about one word
    case 4: {  // a long fraction: the most scaling passes
      std::string text = std::string(".").append(Between(0, Capacity - 2), '0');
      text += static_cast<char>('1' + Below(9));
      // With 253 zeros the text is already full, so the sign pushes out its one nonzero digit and
      // the divisor becomes a negative zero.
      return OneIn(2) ? text : std::string("-").append(text).substr(0, Capacity);
    }
    case 5: return Number(Between(Capacity - 5, Capacity));
    case 6: case 7: return Partner(dividend, Operation::Divide);
    default: return Operand();
  }
}

std::string CallMaker::FactorialOperand() {
  switch (Below(8)) {
    case 0: return Operand();
    case 1: return std::string("-").append(std::to_string(Below(150)));
    case 2: {
      std::string text = std::to_string(Below(150));
      text.insert(Below(text.size() + 1), 1, '.');
      return text;
    }
    // The range crosses the text limit: 146! has 255 digits and 147! has 257. A quarter of these
    // operands carry one to three leading zeros.
    default: return std::string(OneIn(4) ? Between(1, 3) : 0, '0') + std::to_string(Below(160));
  }
}

std::string CallMaker::RootOperand() {
  static const char* const Squares[] = {"4",      "9",   "16",   "81",   "100",  "1000000",
                                        ".25",    "0.0001", "0.01", "0.09", "2.25", "144",
                                        "1.0",    "1.00", "01",   "10000000000000000"};
  switch (Below(12)) {
    case 0: {  // the longest integer parts, with or without a point after them
      std::string text = Digits(Between(Capacity - 3, Capacity));
      // A leading zero would shorten the integer part, so half of them are replaced by 1.
      if (!text.empty() && text.front() == '0' && OneIn(2)) text.front() = '1';
      if (text.size() < Capacity && OneIn(3)) text += '.';
      return text;
    }
    case 1: return Pick(Squares);
    // At most a point, 250 zeros and four digits, which is exactly 255 characters.
    case 2: return std::string(".").append(Between(0, 250), '0').append(Digits(Between(1, 4)));
    case 3: return Operand();
    default: {
      std::string text = Number();
      // The bool serves as the start index: 1 skips the sign, 0 keeps the whole text. A quarter of
      // the negative numbers keep their sign.
      return text.starts_with('-') && OneIn(4) ? text : text.substr(text.starts_with('-'));
    }
  }
}

Call CallMaker::Next(Operation operation, Edition edition) {
  Call call{operation, edition, "", "", false, false};
  switch (operation) {
    case Operation::Plus:
    case Operation::Minus:
    case Operation::Times:
      call.first = Operand();
      call.second = Partner(call.first, operation);
      // Partner derives the second operand from the first, so the swap lets the derived one stand
      // on either side, which matters for MINUS.
      if (OneIn(2)) std::swap(call.first, call.second);
      break;
    case Operation::Divide:
      call.first = Operand();
      if (OneIn(12)) {
        call.first = std::string(OneIn(2) ? "-" : "").append(Digits(Capacity - 1));
      }
      if (OneIn(25)) call.first = Digits(Capacity);
      // Drawn only once the dividend is final, because Partner may copy it, negate it or match its
      // length.
      call.second = Divisor(call.first);
      call.integerOnly = OneIn(2);
      break;
    case Operation::Fac: call.first = FactorialOperand(); break;
    case Operation::Square: call.first = Operand(); break;
    case Operation::Root: call.first = RootOperand(); break;
  }
  if (TakesTwo(operation)) {
    const bool numbers = IsDecimal(call.first) && IsDecimal(call.second);
    // Operands that are no numbers go unchecked only one time in eight, since such calls are run
    // but mostly not compared.
    call.knownValid = numbers ? OneIn(2) : OneIn(8);
    // The decided unchecked case: an empty operand beside a full one.
    if (operation == Operation::Times && OneIn(200)) {
      call.first = "";
      call.second = OneIn(2) ? Digits(Capacity)
                             : std::string("-").append(Digits(Capacity - 1));
      if (OneIn(2)) std::swap(call.first, call.second);
      // Without the flag the empty operand would be checked like any other. Decided accepts this
      // pair only in the digit edition; in the limb edition the call runs uncompared.
      call.knownValid = true;
    }
  }
  return call;
}

}  // namespace decarith::differential
