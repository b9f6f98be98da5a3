// ROOT, the long-hand digit-pair square root (limb edition only).
//
// The operand's digits are split into pairs counted from the point; each pair
// brought down into the remainder yields one root digit, estimated with
// integer divisions and refined until it settles. The root is cut, never
// rounded: the radicand is padded with "00" pairs to 254 or 255 digits and the
// last pair gets no digit, giving 126 or 127 digits.

#include <cstddef>
#include <string_view>

#include "decimal/decarith.h"
#include "decimal/text_model.h"

namespace decarith {
namespace {

constexpr Edition Limb = Edition::Limb;

// The leading group (1 to 99) as a number.
int GroupValue(std::string_view group) {
  int value = 0;
  for (char digit : group) value = value * 10 + (digit - '0');
  return value;
}

// The largest digit whose square does not exceed the leading group.
int FirstRootDigit(int group) {
  int root = 1;
  while ((root + 1) * (root + 1) <= group) ++root;
  return root;
}

ShortText NumberText(int value) {
  ShortText text;
  if (value >= 10) text.append(static_cast<char>('0' + value / 10));
  text.append(static_cast<char>('0' + value % 10));
  return text;
}

// The next root digit x: the largest with (10 * twiceRoot + x) * x not above
// the remainder. Takes that product off the remainder and makes twiceRoot
// twice the root extended by x.
char NextRootDigit(ShortText& remainder, ShortText& twiceRoot) {
  ShortText estimate = "0";
  // A remainder shorter than 10 * twiceRoot gives 0 without a division.
  if (remainder.size() >= twiceRoot.size() + 1) {
    estimate = DIVIDE<Limb>(remainder, twiceRoot + '0', true, true);
  }
  if (estimate == "0") {
    twiceRoot.append('0');
    return '0';
  }
  // Refinement: estimate = remainder / (10 * twiceRoot + estimate), capped at 9,
  // until it settles; a step up by exactly one is taken again at once, which
  // keeps the estimate from swinging between two values.
  auto refined = [&](const ShortText& trial) -> ShortText {
    if (trial.size() >= 2) return "9";
    return DIVIDE<Limb>(remainder, twiceRoot + trial, true, true);
  };
  ShortText previous;
  while (previous != estimate) {
    previous = estimate;
    estimate = refined(estimate);
    if (MINUS<Limb>(estimate, "1", true) == previous) estimate = refined(estimate);
  }
  twiceRoot += estimate;
  remainder = MINUS<Limb>(remainder, TIMES<Limb>(twiceRoot, estimate, true), true);
  twiceRoot = PLUS<Limb>(twiceRoot, estimate, true);
  return estimate.front();
}

}  // namespace

ShortText ROOT(ShortText x) {
  // --- Set-up: the radicand's digits in pairs aligned on the point.
  if (!IsDecimal(x) || x.contains('-')) return Bad;
  TrimLeadingZeros(x);
  TrimTrailingZeros(x);
  if (x == "0" || x == "0." || x == "1" || x == "1.") return x;

  std::size_t point = x.find('.');
  std::size_t integerDigits = point == ShortText::npos ? x.size() : point;
  ShortText radicand = x.substr(0, integerDigits);
  if (point != ShortText::npos) {
    ShortText fraction = x.substr(point + 1);
    if (fraction.size() % 2 == 1) fraction.append('0');
    radicand += fraction;
  }
  // Pairs of zeros up to 254 digits (255 when the integer part is odd). An
  // integer part of 254 or 255 digits leaves no room for any: then every group
  // is an integer group and the last one gets its digit too, giving the true
  // root of 127 or 128 digits.
  const bool onlyIntegerGroups = integerDigits >= 254;
  while (radicand.size() < 254) radicand += "00";
  const std::size_t rootIntegerDigits = (integerDigits + 1) / 2;

  // --- First digit. The leading group is one digit when the count is odd.
  std::size_t cursor = radicand.size() % 2 == 1 ? 1 : 2;
  ShortText group = radicand.substr(0, cursor);
  ShortText rootDigits;
  // Zero pairs lead only for a radicand below one; each is a zero root digit.
  while (group == "00" || group == "0") {
    rootDigits.append('0');
    group = radicand.substr(cursor, 2);
    cursor += 2;
  }
  TrimLeadingZeros(group);
  const int leading = GroupValue(group);
  const int first = FirstRootDigit(leading);
  rootDigits.append(static_cast<char>('0' + first));
  ShortText remainder = NumberText(leading - first * first);
  ShortText twiceRoot = NumberText(2 * first);

  // --- Digit loop: bring each further group down; each but the last yields a
  // digit.
  while (cursor < radicand.size()) {
    ShortText next = radicand.substr(cursor, 2);
    cursor += 2;
    if (remainder == "0") remainder.clear();
    remainder += next;
    if (cursor >= radicand.size() && !onlyIntegerGroups) break;
    rootDigits.append(NextRootDigit(remainder, twiceRoot));
  }

  // --- Finish: the point after the first half of the integer digits.
  ShortText root = rootDigits.substr(0, rootIntegerDigits);
  root += '.';
  root += rootDigits.substr(rootIntegerDigits);
  TrimTrailingZeros(root);
  return root;
}

}  // namespace decarith
