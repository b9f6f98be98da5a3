#pragma once

// The number arrays of the two editions and the conversions between them and
// digit texts. Internal to the library (and its tests).
//
// A number is stored right-aligned: its last digits are element 255, the
// digits before them element 254, and so on. The limb edition keeps four
// digits per 32-bit element in elements 128 to 255, so a 255-digit operand
// fills at most half and a product of two fits; the digit edition keeps one
// digit per 8-bit element in elements 1 to 255.

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decimal/decarith.h"

namespace decarith {

template <Edition E>
struct ElementLayout;

template <>
struct ElementLayout<Edition::Limb> {
  using Element = std::int32_t;
  static constexpr std::size_t DigitsPerElement = 4;
  // A product of two 255-digit operands (510 digits) fills all 128; more
  // elements would only hold leading zeros.
  static constexpr std::size_t Count = 128;
};

template <>
struct ElementLayout<Edition::Digit> {
  using Element = std::uint8_t;
  static constexpr std::size_t DigitsPerElement = 1;
  static constexpr std::size_t Count = ShortText::Capacity;
};

// Elements hold nothing until written (no clearing on every call): each
// routine writes the elements it later reads. NumberArray{} starts all zero.
template <Edition E>
class NumberArray {
 public:
  using Element = typename ElementLayout<E>::Element;
  static constexpr std::size_t DigitsPerElement = ElementLayout<E>::DigitsPerElement;
  static constexpr int Base = DigitsPerElement == 4 ? 10000 : 10;
  // Index of the least significant element and of the most significant one.
  static constexpr std::size_t Units = ShortText::Capacity;
  static constexpr std::size_t Lowest = Units + 1 - ElementLayout<E>::Count;

  Element& operator[](std::size_t index) {
    assert(index >= Lowest && index <= Units);
    return elements_[index - Lowest];
  }
  Element operator[](std::size_t index) const {
    assert(index >= Lowest && index <= Units);
    return elements_[index - Lowest];
  }

 private:
  std::array<Element, ElementLayout<E>::Count> elements_;
};

// Elements that a digit text of `digits` characters fills.
template <Edition E>
constexpr std::size_t ElementsFor(std::size_t digits) {
  return (digits + NumberArray<E>::DigitsPerElement - 1) / NumberArray<E>::DigitsPerElement;
}

// A character of an unchecked operand that is no digit counts as 0, so that
// garbage can never overflow an element.
constexpr int DigitValue(char character) {
  return character >= '0' && character <= '9' ? character - '0' : 0;
}

// Stores a digit text (digits only; signs and points taken off) right-aligned.
// Only the elements the text fills are written.
template <Edition E>
void TextToLimbs(std::string_view digits, NumberArray<E>& array) {
  using Element = typename NumberArray<E>::Element;
  constexpr std::size_t DigitsPerElement = NumberArray<E>::DigitsPerElement;
  assert(digits.size() <= ShortText::Capacity);
  // Groups from the right; the first group may be short.
  std::size_t index = NumberArray<E>::Units;
  for (std::size_t end = digits.size(); end > 0; --index) {
    std::size_t begin = end - std::min(end, DigitsPerElement);
    int value = 0;
    for (std::size_t k = begin; k < end; ++k) value = value * 10 + DigitValue(digits[k]);
    array[index] = static_cast<Element>(value);
    end = begin;
  }
}

// Writes elements `start` to 255 as digit text with a point at 1-based
// position `point` (0 for none).
//
// Limb edition: the element at `start` without leading zeros, every later one
// as four digits; a point beyond the end is appended, and a text longer than
// 255 characters loses its end.
// Digit edition: one digit per element, leading zeros included; the point goes
// before the digit that would be character `point`, so beyond the last digit
// there is none. nullopt when digits and point would need 256 characters.
template <Edition E>
std::optional<ShortText> LimbsToText(const NumberArray<E>& array, std::size_t start,
                                     std::size_t point) {
  constexpr std::size_t Units = NumberArray<E>::Units;
  ShortText text;
  if constexpr (E == Edition::Limb) {
    assert(start >= NumberArray<E>::Lowest && start <= Units);
    char written[12];
    auto end = std::to_chars(written, written + sizeof written, array[start]).ptr;
    text.append(std::string_view(written, static_cast<std::size_t>(end - written)));
    for (std::size_t index = start + 1; index <= Units; ++index) {
      int element = array[index];
      char group[4] = {
          static_cast<char>('0' + element / 1000 % 10), static_cast<char>('0' + element / 100 % 10),
          static_cast<char>('0' + element / 10 % 10), static_cast<char>('0' + element % 10)};
      text.append(std::string_view(group, 4));
    }
    if (point > 0) text.insert(point - 1, '.');
  } else {
    // Start index 0 names the same first element as 1.
    for (std::size_t index = std::max<std::size_t>(start, 1); index <= Units; ++index) {
      text.append(static_cast<char>('0' + array[index]));
    }
    if (point > 0 && point <= text.size()) {
      if (text.full()) return std::nullopt;
      text.insert(point - 1, '.');
    }
  }
  return text;
}

}  // namespace decarith
