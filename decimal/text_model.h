#pragma once

// The edition-free part of decarith: shaping number texts. Internal to the
// library (and its tests); the programs call only the operations.

#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

#include "text/short_text.h"

namespace decarith {

// Index of the first `character` in the text, npos for none. Short texts, the
// most common operands, are searched here instead of by a library call.
inline std::size_t Find(std::string_view text, char character) {
  if (text.size() > 16) return text.find(character);
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == character) return index;
  }
  return std::string_view::npos;
}

inline bool Holds(std::string_view text, char character) {
  return Find(text, character) != std::string_view::npos;
}

// A run of `count` zeros (count at most 255), for padding without a loop.
std::string_view Zeros(std::size_t count);

// 1-based position of the point, 0 when the text has none.
std::size_t PointPosition(std::string_view text);

// Removes the point, joining the characters on both sides.
void DropPoint(ShortText& text);

// Removes zeros in front of the first digit that matters (007 -> 7,
// 0.50 -> .50); a text starting with "-" is left alone. What is reduced to a
// lone point becomes "0".
void TrimLeadingZeros(ShortText& text);

// Removes zeros at the end of a fraction but keeps the point (1.00 -> "1.");
// a text without a point is left alone. A fraction of zeros after a bare
// point becomes "0" ("-0" when signed), never a text without a digit.
void TrimTrailingZeros(ShortText& text);

// Gives two unsigned operands the same digit count before and after the
// point, then takes the points out. Returns the common 1-based position the
// point had; 0 when neither operand has a point, leaving both unchanged.
// Returns nullopt when an operand already 255 characters long would have to
// take a point or a leading zero.
std::optional<std::size_t> AlignPoints(ShortText& first, ShortText& second);

// Numeric order of two digit texts without leading zeros: the longer is the
// larger, texts of one length compare digit by digit.
std::strong_ordering CompareDigitTexts(std::string_view left, std::string_view right);

// "-" in front of an unsigned result. A full text loses its last character to
// the sign, which is acceptable only for a fraction digit or the point, so a
// full text without a point is "bad".
ShortText Negated(ShortText text);

}  // namespace decarith
