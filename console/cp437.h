#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Code page 437, the character set of the screen and of every file the
// programs write: how each byte looks, and which byte a typed character is.

// The character byte `byte` shows as. The control codes 1 to 31 and 127
// show as their glyphs (☺ to ▼, ⌂), as on the PC screen; 0 shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte that shows as `character`, if code page 437 has it (never 0).
// A few characters that look the same as a glyph (Greek beta for ß, micro
// sign for µ, ohm sign for Ω) give that glyph's byte too.
std::optional<std::uint8_t> Cp437Byte(char32_t character);

// The bytes as the UTF-8 text of their glyphs: how a name typed on this
// screen ("café", with é as byte 130) is spelled in the file system.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends the bytes in UTF-8 as the screen shows them: printable ASCII as
// itself, every other byte as its glyph (the control codes too, so that no
// byte of a text acts on a terminal it is written to).
void AppendGlyphsInUtf8(std::string& text, std::string_view bytes);

}  // namespace console
