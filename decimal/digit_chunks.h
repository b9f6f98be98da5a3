#pragma once

// Eight digit characters at a time, in one 64-bit integer: the first
// character in the lowest byte, as memory holds them on the little-endian
// machines the project builds for. Each step works on all eight bytes at
// once, so reading, writing and testing digit texts costs a few operations per
// eight characters instead of a few per character.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace decarith {

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t LoadChunk(const char* characters) {
  std::uint64_t chunk;
  std::memcpy(&chunk, characters, sizeof chunk);
  return chunk;
}

// True when all eight characters are digits: each byte's high half is 3,
// and adding 6 does not carry its low half past 9.
constexpr bool IsDigitChunk(std::uint64_t chunk) {
  constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0;
  return ((chunk & High) | (((chunk + 0x0606060606060606) & High) >> 4)) == 0x3333333333333333;
}

// True when the sixteen characters from `characters` on are all digits.
inline bool AreSixteenDigits(const char* characters) {
#if defined(__SSE2__)
  const __m128i values = _mm_sub_epi8(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters)), _mm_set1_epi8('0'));
  const __m128i nine = _mm_set1_epi8(9);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(values, nine), nine)) == 0xFFFF;
#else
  return IsDigitChunk(LoadChunk(characters)) && IsDigitChunk(LoadChunk(characters + 8));
#endif
}

// The value of eight digit characters, the first the most significant:
// neighbouring digits, then pairs, then fours are joined by multiplying.
constexpr std::uint32_t ChunkValue(std::uint64_t chunk) {
  chunk -= 0x3030303030303030;
  chunk = chunk * 10 + (chunk >> 8);  // byte 2k: digits 2k and 2k+1
  chunk = (((chunk & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
           (((chunk >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
          32;
  return static_cast<std::uint32_t>(chunk);
}

// Eight digit characters for a value below 10^8, leading zeros included:
// split into fours, the fours into pairs, the pairs into digits, each split a
// multiplication by a reciprocal in every lane.
constexpr std::uint64_t ValueChunk(std::uint32_t value) {
  std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
  std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;  // fours / 100
  std::uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
  std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // pairs / 10
  std::uint64_t digits = tens | (pairs - tens * 10) << 8;
  return digits + 0x3030303030303030;
}

}  // namespace decarith
