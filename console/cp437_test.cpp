/*
 * Checks the conversions between code page 437 bytes and characters. A table of sample pairs pins
 * bytes to known glyphs, and loops over the byte range check properties that samples could miss.
 * The tests are independent of each other; the width test changes the process's locale and puts it
 * back.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

namespace console {
namespace {

// The byte is an int so that SCOPED_TRACE prints it as a number, not as a character.
struct GlyphCase {
  int byte;
  char32_t glyph;
};

// Samples from every part of the table: the formula operators, letters,
// box and block graphics, and the glyphs of the control codes.
constexpr GlyphCase GlyphCases[] = {
    {' ', U' '},   {'A', U'A'},   {'~', U'~'},   {1, U'☺'},     {13, U'♪'},
    {27, U'←'},    {31, U'▼'},    {127, U'⌂'},   {128, U'Ç'},   {130, U'é'},
    {154, U'Ü'},   {158, U'₧'},   {171, U'½'},   {172, U'¼'},   {176, U'░'},
    {179, U'│'},   {186, U'║'},   {196, U'─'},   {201, U'╔'},   {206, U'╬'},
    {218, U'┌'},   {219, U'█'},   {224, U'α'},   {225, U'ß'},   {227, U'π'},
    {230, U'µ'},   {241, U'±'},   {248, U'°'},   {251, U'√'},   {253, U'²'},
    {254, U'■'},   {255, U'\u00A0'},
};

TEST(Cp437, GlyphsAndBytesMatchBothWays) {
  for (const GlyphCase& c : GlyphCases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(c.byte)), c.glyph);
    EXPECT_EQ(Cp437Byte(c.glyph), std::optional<std::uint8_t>(c.byte));
  }
}

TEST(Cp437, NamesInUtf8SpellEveryByteAsItsGlyphAndKeepAscii) {
  EXPECT_EQ(Cp437ToUtf8("caf\x82 A/b.txt"), "caf\u00e9 A/b.txt");
  // The first two glyphs take two bytes in UTF-8, the third takes three.
  EXPECT_EQ(Cp437ToUtf8("\xFD\xAB\xC9"), "\u00b2\u00bd\u2554");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

// A glyph entered twice in the tables would fail here, since the search returns the lowest byte
// that has it.
TEST(Cp437, EveryByteButZeroComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(Cp437Byte(Cp437Glyph(static_cast<std::uint8_t>(byte))),
              std::optional<std::uint8_t>(byte));
  }
}

TEST(Cp437, ZeroShowsAsABlankAndNoCharacterGivesIt) {
  EXPECT_EQ(Cp437Glyph(0), U' ');
  EXPECT_EQ(Cp437Byte(U' '), std::optional<std::uint8_t>(32));
  EXPECT_EQ(Cp437Byte(U'\0'), std::nullopt);
}

TEST(Cp437, LookAlikesGiveTheGlyphsByte) {
  EXPECT_EQ(Cp437Byte(U'β'), std::optional<std::uint8_t>(225));
  EXPECT_EQ(Cp437Byte(U'μ'), std::optional<std::uint8_t>(230));
  EXPECT_EQ(Cp437Byte(U'\u2126'), std::optional<std::uint8_t>(234));  // the ohm sign
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  // U+0080 and U+009F check that a character's number is not mistaken for its byte.
  for (char32_t character : {U'€', U'ā', U'\u0080', U'\u009F', U'¾', U'³', U'😀', U'\uFFFD'}) {
    SCOPED_TRACE(static_cast<unsigned>(character));
    EXPECT_EQ(Cp437Byte(character), std::nullopt);
  }
}

// The screen keeps its 80 columns only if every glyph takes one column.
TEST(Cp437, EveryGlyphIsOneColumnWideInAUtf8Locale) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  std::string saved = previous != nullptr ? previous : "C";
  // A failed setlocale leaves the locale unchanged, so skipping needs no restore.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    // wcwidth gives -1 for an unprintable character and 0 for a combining one, so both fail.
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)))), 1);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace console
