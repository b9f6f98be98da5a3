/*
 * Checks and reshapes decimal numbers held as text, so that arithmetic can run on plain digit
 * strings. Nothing is kept between calls: a text is changed in place or a new one is returned.
 * Trimming and aligning look only for zeros and points, so a text has to pass the validity check
 * first.
 */
#include "decimal/text_model.h"

#include <array>
#include <cstdint>

#include "decimal/decarith.h"
#include "decimal/digit_chunks.h"

namespace decarith {

std::string_view Zeros(std::size_t count) {
  static constexpr auto zeros = [] {
    std::array<char, ShortText::Capacity> run{};
    run.fill('0');
    return run;
  }();
  // The view points into static storage and so stays valid; a count above the capacity is cut to
  // it.
  return {zeros.data(), std::min(count, zeros.size())};
}

bool IsDecimal(std::string_view text) {
  std::size_t points = 0;
  std::size_t digits = 0;
  std::size_t i = 0;
  // Runs of sixteen digits at once; the characters of any other run one by
  // one.
  constexpr std::size_t Run = 16;  // the characters AreSixteenDigits tests
  while (i < text.size()) {
    if (i + Run <= text.size() && AreSixteenDigits(text.data() + i)) {
      digits += Run;
      i += Run;
      continue;
    }
    std::size_t end = std::min(i + Run, text.size());
    for (; i < end; ++i) {
      char character = text[i];
      if (character >= '0' && character <= '9') {
        ++digits;
      } else if (character == '.') {
        // Points are only counted here, and a minus passes only at index 0.
        ++points;
      } else if (character != '-' || i != 0) {
        return false;
      }
    }
  }
  // Requiring a digit turns away "", "-" and "-.".
  return points <= 1 && digits > 0;
}

std::size_t PointPosition(std::string_view text) {
  std::size_t index = Find(text, '.');
  return index == std::string_view::npos ? 0 : index + 1;
}

void DropPoint(ShortText& text) {
  std::size_t index = Find(text, '.');
  if (index != ShortText::npos) text.erase(index, 1);
}

void TrimLeadingZeros(ShortText& text) {
  std::size_t zeros = 0;
  // Eight zeros at a time while more than eight characters are left.
  constexpr std::uint64_t EightZeros = 0x3030303030303030;
  while (text.size() - zeros > 8 && LoadChunk(text.data() + zeros) == EightZeros) zeros += 8;
  while (text.size() - zeros > 1 && text[zeros] == '0') ++zeros;
  text.erase(0, zeros);
  if (text == ".") text = "0";
}

void TrimTrailingZeros(ShortText& text) {
  // Without a point the last zeros carry value: 100 must not become 1.
  if (!Holds(text, '.')) return;
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text == ".") {
    text = "0";
  } else if (text == "-.") {
    text = "-0";
  }
}

std::optional<std::size_t> AlignPoints(ShortText& first, ShortText& second) {
  if (!Holds(first, '.') && !Holds(second, '.')) return 0;
  for (ShortText* operand : {&first, &second}) {
    if (Holds(*operand, '.')) continue;
    // On nullopt the other operand may already have gained its point.
    if (operand->full()) return std::nullopt;
    operand->append('.');
  }
  // Zeros in front of the operand with fewer digits before its point.
  std::size_t firstPoint = Find(first, '.');
  // 1.25 and 30 run as follows: 30 becomes "30.", the first gets one zero in front ("01.25"), the
  // second two behind ("30.00"), and the results are 0125, 3000 and position 3.
  std::size_t secondPoint = Find(second, '.');
  ShortText& shorter = firstPoint < secondPoint ? first : second;
  std::size_t missing =
      firstPoint < secondPoint ? secondPoint - firstPoint : firstPoint - secondPoint;
  if (shorter.size() + missing > ShortText::Capacity) return std::nullopt;
  shorter.insert(0, Zeros(missing));
  // Zeros at the end of the shorter fraction, up to the other's length.
  std::size_t length = std::max(first.size(), second.size());
  first.append(Zeros(length - first.size()));
  second.append(Zeros(length - second.size()));
  // Read before the points go, as the position is lost with them.
  std::size_t commonPoint = Find(first, '.') + 1;
  DropPoint(first);
  DropPoint(second);
  return commonPoint;
}

std::strong_ordering CompareDigitTexts(std::string_view left, std::string_view right) {
  // Length decides only because leading zeros are barred; an empty text, standing for zero, sorts
  // lowest.
  if (left.size() != right.size()) return left.size() <=> right.size();
  int order = left.compare(right);
  return order <=> 0;
}

ShortText Negated(ShortText text) {
  if (text.full() && !Holds(text, '.')) return Bad;
  return text.insert(0, '-');
}

}  // namespace decarith
