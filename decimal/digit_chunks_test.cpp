// Eight digit characters in one integer, as the portable steps read and
// write them (the SSE2 steps read sixteen at once where the machine has
// them): a table of chunks, each with its text and value.

#include "decimal/digit_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using decarith::ChunkValue;
using decarith::IsDigitChunk;
using decarith::LoadChunk;
using decarith::ValueChunk;

struct ChunkCase {
  const char* text;  // eight digits
  std::uint32_t value;
};

const ChunkCase ChunkCases[] = {
    {"00000000", 0},        {"00000001", 1},        {"00000010", 10},
    {"00000100", 100},      {"00001000", 1000},     {"00010000", 10000},
    {"00100000", 100000},   {"01000000", 1000000},  {"10000000", 10000000},
    {"12345678", 12345678}, {"87654321", 87654321}, {"99999999", 99999999},
    {"00009999", 9999},     {"99990000", 99990000}, {"50505050", 50505050},
};

TEST(DigitChunks, ReadAndWriteEachChunksValue) {
  for (const ChunkCase& chunk : ChunkCases) {
    SCOPED_TRACE(chunk.text);
    EXPECT_TRUE(IsDigitChunk(LoadChunk(chunk.text)));
    EXPECT_EQ(ChunkValue(LoadChunk(chunk.text)), chunk.value);
    std::uint64_t written = ValueChunk(chunk.value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written), 8), chunk.text);
  }
}

// Any byte that is no digit, in any of the eight places: the characters
// on either side of '0' to '9', and those whose high or low half alone
// would pass.
TEST(DigitChunks, TellEveryByteThatIsNoDigit) {
  // '0' with its high bit set, and '9' with its high half one more.
  const char others[] = {'/', ':', '\0', ' ', 'A', '?', '\xB0', 'I'};
  for (int place = 0; place < 8; ++place) {
    for (char other : others) {
      std::string text = "12345678";
      text[static_cast<std::size_t>(place)] = other;
      EXPECT_FALSE(IsDigitChunk(LoadChunk(text.data()))) << place << " " << int(other);
    }
  }
  EXPECT_TRUE(decarith::AreSixteenDigits("1234567890123456"));
  EXPECT_FALSE(decarith::AreSixteenDigits("123456789012345x"));
  EXPECT_FALSE(decarith::AreSixteenDigits("x234567890123456"));
}

}  // namespace
