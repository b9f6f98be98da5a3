#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <string_view>

// A text of at most 255 one-byte characters, held in place (no heap).
//
// Every text of the system is one: numbers, formulas, RPN and call texts,
// file names and answers. Whatever would go past the 255th character is
// dropped without error, so assigning, appending or inserting always keeps
// the first 255 characters of the text that would result. Bytes are
// characters of code page 437; 253 is "²" and 171 is "½".
class ShortText {
 public:
  static constexpr std::size_t Capacity = 255;
  static constexpr std::size_t npos = std::string_view::npos;

  constexpr ShortText() = default;
  constexpr ShortText(std::string_view text) { assign(text); }
  constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr bool full() const { return length_ == Capacity; }

  constexpr const char* data() const { return characters_; }
  constexpr char* data() { return characters_; }
  constexpr std::string_view view() const { return {characters_, length_}; }
  constexpr operator std::string_view() const { return view(); }

  constexpr char operator[](std::size_t index) const { return characters_[index]; }
  constexpr char& operator[](std::size_t index) { return characters_[index]; }
  constexpr char front() const { return characters_[0]; }
  constexpr char back() const { return characters_[length_ - 1]; }
  constexpr const char* begin() const { return characters_; }
  constexpr const char* end() const { return characters_ + length_; }

  constexpr ShortText& assign(std::string_view text) {
    length_ = static_cast<unsigned char>(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length_, characters_);
    return *this;
  }

  constexpr ShortText& append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t taken = std::min(text.size(), room);
    std::copy_n(text.data(), taken, characters_ + length_);
    length_ = static_cast<unsigned char>(length_ + taken);
    return *this;
  }

  constexpr ShortText& append(char character) {
    if (length_ < Capacity) characters_[length_++] = character;
    return *this;
  }

  constexpr ShortText& operator+=(std::string_view text) { return append(text); }
  constexpr ShortText& operator+=(char character) { return append(character); }
  constexpr void push_back(char character) { append(character); }

  // Inserts before character `position` (0-based, at most size()); what the
  // insertion pushes past the 255th character is lost from the end.
  constexpr ShortText& insert(std::size_t position, std::string_view text) {
    position = std::min<std::size_t>(position, length_);
    ShortText joined(view().substr(0, position));
    joined.append(text);
    joined.append(view().substr(position));
    return *this = joined;
  }

  constexpr ShortText& insert(std::size_t position, char character) {
    return insert(position, std::string_view(&character, 1));
  }

  // Removes up to `count` characters from `position` (0-based).
  constexpr ShortText& erase(std::size_t position, std::size_t count = npos) {
    if (position >= length_) return *this;
    count = std::min<std::size_t>(count, length_ - position);
    std::copy(characters_ + position + count, characters_ + length_, characters_ + position);
    length_ = static_cast<unsigned char>(length_ - count);
    return *this;
  }

  constexpr void pop_back() {
    if (length_ > 0) --length_;
  }

  // Keeps the first `length` characters (no effect on a shorter text).
  constexpr void truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<unsigned char>(length);
  }

  constexpr void clear() { length_ = 0; }

  // Sets the length to `length`, cut at 255. Characters past the old length
  // are left as they come, for the caller to write through data(): a text
  // made by a writer of its own is then not copied.
  constexpr void resize(std::size_t length) {
    length_ = static_cast<unsigned char>(std::min(length, Capacity));
  }

  constexpr ShortText substr(std::size_t position, std::size_t count = npos) const {
    if (position >= length_) return {};
    return ShortText(view().substr(position, count));
  }

  constexpr std::size_t find(char character, std::size_t from = 0) const {
    return view().find(character, from);
  }

  constexpr bool contains(char character) const { return find(character) != npos; }

  constexpr bool starts_with(char character) const {
    return length_ > 0 && characters_[0] == character;
  }

  constexpr bool ends_with(char character) const {
    return length_ > 0 && characters_[length_ - 1] == character;
  }

  // Character order compares bytes as unsigned values, shorter first on a tie.
  // Two texts compare as texts, so that a comparison of two ShortText values
  // never has to choose between the string_view forms and their reversals.
  friend constexpr bool operator==(const ShortText& left, const ShortText& right) {
    return left.view() == right.view();
  }
  friend constexpr std::strong_ordering operator<=>(const ShortText& left,
                                                    const ShortText& right) {
    return Order(left.view(), right.view());
  }
  friend constexpr bool operator==(const ShortText& left, std::string_view right) {
    return left.view() == right;
  }
  friend constexpr std::strong_ordering operator<=>(const ShortText& left,
                                                    std::string_view right) {
    return Order(left.view(), right);
  }
  // A literal would otherwise convert as well to ShortText as to string_view.
  friend constexpr bool operator==(const ShortText& left, const char* right) {
    return left.view() == std::string_view(right);
  }
  friend constexpr std::strong_ordering operator<=>(const ShortText& left, const char* right) {
    return Order(left.view(), right);
  }

  friend constexpr ShortText operator+(ShortText left, std::string_view right) {
    return left.append(right);
  }
  friend constexpr ShortText operator+(ShortText left, char right) { return left.append(right); }

 private:
  static constexpr std::strong_ordering Order(std::string_view left, std::string_view right) {
    int order = left.compare(right);
    return order < 0 ? std::strong_ordering::less
                     : order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

  unsigned char length_ = 0;
  // Only the first length_ characters are ever read. The rest is left as it
  // comes: clearing all 255 cost every temporary text more than its copy.
  char characters_[Capacity];
};
