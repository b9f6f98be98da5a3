/*
 * Pins down the shapes that the text helpers accept and produce, mostly with small tables of
 * inputs and expected results. The edge cases are texts reduced to a lone point, signed zeros, and
 * operands at the 255-character limit, where padding has no room.
 */
#include "decimal/text_model.h"

#include <gtest/gtest.h>

#include <string>

#include "decimal/decarith.h"

namespace decarith {
namespace {

TEST(IsDecimal, AcceptsEveryAllowedShape) {
  for (const char* text : {"12", "-12.5", ".5", "5.", "-.5", "007", "-0", "0", "-0.", "9"}) {
    EXPECT_TRUE(IsDecimal(text)) << text;
  }
  // 255 digits make fifteen runs of sixteen, and the last fifteen characters are checked singly.
  EXPECT_TRUE(IsDecimal(std::string(255, '9')));
}

TEST(IsDecimal, RejectsEverythingElse) {
  // These texts are shorter than sixteen characters, so the character loop judges them. "1-2" and
  // "--1" fail on a minus past index 0, "1.2.3" on its second point, and "." for want of a digit.
  for (const char* text :
       {"", ".", "-", "-.", "1-2", "1.2.3", "--1", "+1", " 1", "1 ", "1e5", "bad", "1,5", "-1-"}) {
    EXPECT_FALSE(IsDecimal(text)) << '"' << text << '"';
  }
}

// An input and the text expected from it; the DropPoint test uses it too.
struct Trim {
  const char* before;
  const char* after;
};

// "0." first shrinks to a lone point and then becomes "0", while "000.000" stops at its point and
// keeps the fraction. "-007" stays whole because the scan stops at the sign.
TEST(TrimLeadingZeros, RemovesZerosBeforeTheFirstDigitThatMatters) {
  for (Trim trim : std::initializer_list<Trim>{{"007", "7"},
                                               {"0.50", ".50"},
                                               {"00", "0"},
                                               {"0.", "0"},
                                               {"000.000", ".000"},
                                               {"-007", "-007"},
                                               {"0", "0"},
                                               {"100", "100"}}) {
    ShortText text(trim.before);
    TrimLeadingZeros(text);
    EXPECT_EQ(text, trim.after) << trim.before;
  }
}

TEST(TrimTrailingZeros, RemovesZerosEndingAFractionButKeepsThePoint) {
  for (Trim trim : std::initializer_list<Trim>{{"1.50", "1.5"},
                                               {"1.00", "1."},
                                               {".0", "0"},
                                               {"100", "100"},
                                               {"16.0", "16."},
                                               {"-2.50", "-2.5"},
                                               // A signed zero fraction keeps a digit.
                                               {"-.0", "-0"},
                                               {"-.00", "-0"}}) {
    ShortText text(trim.before);
    TrimTrailingZeros(text);
    EXPECT_EQ(text, trim.after) << trim.before;
  }
}

TEST(DropPoint, JoinsBothSides) {
  for (Trim drop :
       std::initializer_list<Trim>{{".5", "5"}, {"5.", "5"}, {"12.5", "125"}, {"12", "12"}}) {
    ShortText text(drop.before);
    DropPoint(text);
    EXPECT_EQ(text, drop.after) << drop.before;
  }
}

TEST(AlignPoints, GivesBothOperandsOneShapeWithoutPoints) {
  ShortText first("12.5"), second("3");
  EXPECT_EQ(AlignPoints(first, second), 3u);
  EXPECT_EQ(first, "125");
  EXPECT_EQ(second, "030");

  // Here both ends are padded: .05 gets three zeros in front and 100.1 gets one behind, giving
  // 000.05 and 100.10 before the points go.
  ShortText small(".05"), large("100.1");
  EXPECT_EQ(AlignPoints(small, large), 4u);
  EXPECT_EQ(small, "00005");
  EXPECT_EQ(large, "10010");
}

TEST(AlignPoints, LeavesIntegersUnchanged) {
  ShortText first("12"), second("345");
  // Position 0 means no point was found, so the differing lengths are not evened out.
  EXPECT_EQ(AlignPoints(first, second), 0u);
  EXPECT_EQ(first, "12");
  EXPECT_EQ(second, "345");
}

TEST(AlignPoints, FailsWhereAFullOperandWouldHaveToGrow) {
  // The integer fills its text and has no room even for the point.
  ShortText integer(std::string(255, '7')), fraction("1.5");
  EXPECT_EQ(AlignPoints(integer, fraction), std::nullopt);

  // The long fraction would need two zeros in front to line up with 12.5.
  ShortText longFraction("." + std::string(254, '3')), twelve("12.5");
  EXPECT_EQ(AlignPoints(longFraction, twelve), std::nullopt);
}

// By characters alone "99" would sort above "100"; the length check prevents that.
TEST(CompareDigitTexts, LongerIsLarger) {
  EXPECT_TRUE(CompareDigitTexts("99", "100") < 0);
  EXPECT_TRUE(CompareDigitTexts("21", "12") > 0);
  EXPECT_TRUE(CompareDigitTexts("45", "45") == 0);
  EXPECT_TRUE(CompareDigitTexts("", "1") < 0);
}

}  // namespace
}  // namespace decarith
