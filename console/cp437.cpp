/*
 * Translates between code page 437 bytes and Unicode characters. Cp437Glyph reads the two constant
 * glyph tables, and Cp437Byte inverts it by search, so both directions rest on the same data. The
 * two UTF-8 writers take glyphs from Cp437Glyph and encode them with AppendUtf8; they treat
 * control codes differently. No state is kept, so calls may come in any order.
 */
#include "console/cp437.h"

#include <array>

namespace console {

namespace {

// Bytes 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr std::array<char32_t, 32> LowGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

constexpr char32_t DeleteGlyph = U'⌂';

// Indexed by byte - 128, so the order matters: é is entry 2, byte 130.
constexpr std::array<char32_t, 128> HighGlyphs = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

struct Alias {
  char32_t character;
  std::uint8_t byte;
};

// Look-alikes that keyboards and other character sets offer instead.
constexpr std::array<Alias, 3> Aliases = {{
    {U'β', 225},  // Greek beta, for ß
    {U'μ', 230},  // Greek mu, for the micro sign
    {U'\u2126', 234},  // ohm sign, for Greek omega (they look alike)
}};

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) {
  if (byte < 32) return LowGlyphs[byte];
  if (byte < 127) return byte;
  if (byte == 127) return DeleteGlyph;
  return HighGlyphs[byte - 128];
}

std::optional<std::uint8_t> Cp437Byte(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  // Starts at 1 because byte 0 shows as the same blank as byte 32.
  for (int byte = 1; byte < 256; ++byte) {
    if (Cp437Glyph(static_cast<std::uint8_t>(byte)) == character) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  // Reached only when no glyph matches, so an alias cannot displace a character that the tables
  // hold.
  for (const Alias& alias : Aliases) {
    if (alias.character == character) return alias.byte;
  }
  return std::nullopt;
}

namespace {

// Has no four-byte form, so `code` must stay below 0x10000, as every glyph in the tables does. For
// é, 0xE9 gives 0xC0 | 3 and 0x80 | 0x29: the bytes C3 A9.
void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string text;
  for (char byte : bytes) {
    // Where char is signed, byte 130 would otherwise be negative and fail as a table index.
    auto code = static_cast<std::uint8_t>(byte);
    // Control codes keep their own values here: 13 stays 13 and does not become ♪.
    AppendUtf8(text, code < 128 ? code : static_cast<std::uint32_t>(Cp437Glyph(code)));
  }
  return text;
}

void AppendGlyphsInUtf8(std::string& text, std::string_view bytes) {
  for (char byte : bytes) {
    auto code = static_cast<std::uint8_t>(byte);
    // Here 27 becomes ←, U+2190, written as E2 86 90.
    AppendUtf8(text, code >= 32 && code < 127 ? code : static_cast<std::uint32_t>(Cp437Glyph(code)));
  }
}

}  // namespace console
