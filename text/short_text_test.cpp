/*
 * Drives ShortText to its 255-character limit and past its ends, checking what is kept, what is
 * dropped and how texts compare. Each test builds its own texts, so none depends on another or on
 * their order.
 */
#include "text/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortText, KeepsTheFirst255CharactersOfWhatIsAssigned) {
  std::string longText(300, 'x');
  // Index 254 is the last place kept, so back() shows exactly where the cut fell.
  longText[254] = 'y';
  ShortText text(longText);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'y');
  EXPECT_TRUE(text.full());
}

TEST(ShortText, AppendingPastTheLimitDropsTheRest) {
  ShortText text(std::string(250, '1'));
  // Only 5 places are left: 2 to 6 go in, 7 is dropped.
  text += "234567";
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(250), "23456");
  text += '9';
  EXPECT_EQ(text.back(), '6');
}

TEST(ShortText, InsertingKeepsTheFirst255OfTheJoinedText) {
  ShortText text(std::string(255, '0'));
  text.insert(0, '-');
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.front(), '-');
  ShortText point("125");
  point.insert(2, '.');
  EXPECT_EQ(point, "12.5");
  // Position 99 is clamped to the size, 4, so the character lands at the end.
  point.insert(99, '!');
  EXPECT_EQ(point, "12.5!");
}

TEST(ShortText, EraseSubstrAndFind) {
  ShortText text("12.5");
  EXPECT_EQ(text.find('.'), 2u);
  EXPECT_EQ(text.substr(3), "5");
  EXPECT_EQ(text.substr(9), "");
  text.erase(2, 1);
  EXPECT_EQ(text, "125");
  // A start past the end must return early, or length minus position would wrap round.
  text.erase(7);
  EXPECT_EQ(text, "125");
  text.truncate(1);
  EXPECT_EQ(text, "1");
}

TEST(ShortText, ResizingKeepsTheCharactersBeforeTheLengthAndCutsAt255) {
  ShortText text("12345");
  text.resize(3);
  EXPECT_EQ(text, "123");
  text.resize(4);
  text.data()[3] = '9';
  EXPECT_EQ(text, "1239");
  text.resize(300);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_TRUE(text.full());
  // Only four characters are compared, because resize() leaves the others unwritten.
  EXPECT_EQ(text.view().substr(0, 4), "1239");
}

TEST(ShortText, CharacterOrderComparesBytesAsUnsigned) {
  EXPECT_LT(ShortText("0"), ShortText("1"));
  EXPECT_LT(ShortText("-"), ShortText("0"));
  EXPECT_LT(ShortText(""), ShortText("0"));
  // Where char is signed, \xFD is negative and a plain char comparison would put it before z.
  EXPECT_LT(ShortText("z"), ShortText("\xFD"));
  EXPECT_LT(ShortText("12"), ShortText("123"));
  EXPECT_EQ(ShortText("bad"), "bad");
  EXPECT_NE(ShortText("bad"), "bad ");
}

TEST(ShortText, ConcatenationIsCutAtEveryStep) {
  ShortText left(std::string(254, 'a'));
  ShortText joined = left + "bc" + "d";
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.back(), 'b');
  EXPECT_EQ(ShortText("PLUS(") + ShortText("A") + ',' + "B", "PLUS(A,B");
}

}  // namespace
