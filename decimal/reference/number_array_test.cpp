/*
 * Checks both directions between digit texts and number arrays, for the limb and the digit
 * edition. The tests write or read single elements by index, so they pin the right-aligned layout
 * itself and not just a round trip. Arrays start zeroed with {}, because a plain declaration would
 * leave unwritten elements indeterminate. Values planted just above a number show that storing a
 * text leaves those elements alone.
 */
#include "decimal/reference/number_array.h"

#include <gtest/gtest.h>

#include <string>

#include "decimal/decarith.h"

namespace decarith {
namespace {

using Limbs = NumberArray<Edition::Limb>;
using Digits = NumberArray<Edition::Digit>;

TEST(TextToLimbs, FillsFourDigitsPerElementFromTheRight) {
  Limbs limbs{};
  limbs[253] = 77;
  TextToLimbs<Edition::Limb>("1234567", limbs);
  EXPECT_EQ(limbs[254], 123);
  EXPECT_EQ(limbs[255], 4567);

  TextToLimbs<Edition::Limb>("12345678", limbs);
  EXPECT_EQ(limbs[254], 1234);
  EXPECT_EQ(limbs[255], 5678);
  EXPECT_EQ(limbs[253], 77) << "an element above the number is not touched";

  Limbs single{};
  single[254] = 5;
  TextToLimbs<Edition::Limb>("8", single);
  EXPECT_EQ(single[255], 8);
  EXPECT_EQ(single[254], 5);

  // The longest operand: 255 digits make 63 full groups of four and a first group of three, so 64
  // elements are filled, 192 to 255.
  Limbs full{};
  full[191] = 42;
  TextToLimbs<Edition::Limb>("123" + std::string(252, '9'), full);
  EXPECT_EQ(full[192], 123);
  for (std::size_t index = 193; index <= 255; ++index) EXPECT_EQ(full[index], 9999) << index;
  EXPECT_EQ(full[191], 42);
}

TEST(TextToLimbs, DigitEditionStoresOneDigitPerElement) {
  Digits digits{};
  digits[252] = 7;
  TextToLimbs<Edition::Digit>("305", digits);
  EXPECT_EQ(digits[253], 3);
  EXPECT_EQ(digits[254], 0);
  EXPECT_EQ(digits[255], 5);
  EXPECT_EQ(digits[252], 7);

  // At one digit per element, 255 digits fill the array exactly, from element 1 to 255.
  Digits full{};
  TextToLimbs<Edition::Digit>("4" + std::string(254, '1'), full);
  EXPECT_EQ(full[1], 4);
  EXPECT_EQ(full[255], 1);
}

TEST(LimbsToText, WritesTheFirstElementUnpaddedAndTheRestAsFourDigits) {
  Limbs limbs{};
  limbs[254] = 123;
  limbs[255] = 4567;
  EXPECT_EQ(LimbsToText<Edition::Limb>(limbs, 254, 0), ShortText("1234567"));
  // Point 4 goes before the fourth character. Point 9 lies past the seven digits, so the next
  // check finds it directly after the last one.
  EXPECT_EQ(LimbsToText<Edition::Limb>(limbs, 254, 4), ShortText("123.4567"));
  EXPECT_EQ(LimbsToText<Edition::Limb>(limbs, 254, 9), ShortText("1234567."));
  // Only the first element drops its leading zeros: 7 and 5 give 7 followed by 0005.
  limbs[254] = 7;
  limbs[255] = 5;
  EXPECT_EQ(LimbsToText<Edition::Limb>(limbs, 254, 0), ShortText("70005"));
  EXPECT_EQ(LimbsToText<Edition::Limb>(limbs, 255, 0), ShortText("5"));
}

TEST(LimbsToText, LimbEditionCutsAt255Characters) {
  Limbs limbs{};
  // 64 elements of four digits make 256 characters, one more than a ShortText holds, so the last
  // digit is dropped.
  for (std::size_t index = 192; index <= 255; ++index) limbs[index] = 1111;
  ShortText text = *LimbsToText<Edition::Limb>(limbs, 192, 0);
  EXPECT_EQ(text, std::string(255, '1'));
}

TEST(LimbsToText, DigitEditionWritesLeadingZerosAndPointsOnlyBetweenDigits) {
  Digits digits{};
  digits[253] = 0;
  digits[254] = 4;
  digits[255] = 2;
  EXPECT_EQ(LimbsToText<Edition::Digit>(digits, 253, 0), ShortText("042"));
  EXPECT_EQ(LimbsToText<Edition::Digit>(digits, 253, 3), ShortText("04.2"));
  EXPECT_EQ(LimbsToText<Edition::Digit>(digits, 253, 1), ShortText(".042"));
  EXPECT_EQ(LimbsToText<Edition::Digit>(digits, 253, 4), ShortText("042"))
      << "no point after the last digit";

  Digits full{};
  EXPECT_EQ(LimbsToText<Edition::Digit>(full, 0, 0), ShortText(std::string(255, '0')))
      << "start index 0 counts as 1";
  // The point would be the 256th character. With point 0, as in the check above, the same 255
  // digits still fit.
  EXPECT_EQ(LimbsToText<Edition::Digit>(full, 1, 200), std::nullopt)
      << "255 digits leave no room for a point";
}

}  // namespace
}  // namespace decarith
