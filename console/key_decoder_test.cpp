#include "console/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace console {
namespace {

struct KeyCase {
  const char* name;
  TerminalInput input;
  std::optional<KeyPress> expected;
};

TerminalInput Code(int code) { return TerminalInput::KeyCode(code); }
TerminalInput Typed(char32_t character) { return TerminalInput::Character(character); }
std::optional<KeyPress> Gives(int code) { return KeyPress{code, 0}; }
std::optional<KeyPress> GivesScan(int scanCode) { return KeyPress{0, scanCode}; }
const std::optional<KeyPress> Ignored = std::nullopt;

const KeyCase KeyCases[] = {
    // typed characters
    {"letter", Typed(U'a'), Gives('a')},
    {"digit", Typed(U'6'), Gives('6')},
    {"blank", Typed(U' '), Gives(' ')},
    {"tilde", Typed(U'~'), Gives('~')},
    {"carriage return", Typed(U'\r'), Gives(13)},
    {"line feed", Typed(U'\n'), Gives(13)},
    {"delete as backspace", Typed(0x7F), Gives(8)},
    {"control-H as backspace", Typed(U'\b'), Gives(8)},
    {"escape", Typed(0x1B), Gives(27)},
    {"tab", Typed(U'\t'), Gives(9)},
    {"control-A", Typed(0x01), Gives(1)},
    {"NUL", Typed(0), Ignored},
    // characters of code page 437 above ASCII, and those it lacks
    {"e acute", Typed(U'é'), Gives(130)},
    {"one half", Typed(U'½'), Gives(171)},
    {"superscript two", Typed(U'²'), Gives(253)},
    {"no-break space", Typed(U'\u00A0'), Gives(255)},
    {"Greek beta as sharp s", Typed(U'β'), Gives(225)},
    {"glyph of a control code", Typed(U'♪'), Ignored},
    {"glyph of delete", Typed(U'⌂'), Ignored},
    {"euro sign", Typed(U'€'), Ignored},
    {"C1 control", Typed(0x85), Ignored},
    // keys without a character
    {"keypad enter", Code(KEY_ENTER), Gives(13)},
    {"backspace key", Code(KEY_BACKSPACE), Gives(8)},
    {"F1", Code(KEY_F(1)), GivesScan(59)},
    {"F5", Code(KEY_F(5)), GivesScan(63)},
    {"F10", Code(KEY_F(10)), GivesScan(68)},
    {"F11", Code(KEY_F(11)), Ignored},
    {"home", Code(KEY_HOME), GivesScan(71)},
    {"keypad home", Code(KEY_A1), GivesScan(71)},
    {"find as home", Code(KEY_FIND), GivesScan(71)},
    {"up", Code(KEY_UP), GivesScan(72)},
    {"page up", Code(KEY_PPAGE), GivesScan(73)},
    {"keypad page up", Code(KEY_A3), GivesScan(73)},
    {"left", Code(KEY_LEFT), GivesScan(75)},
    {"right", Code(KEY_RIGHT), GivesScan(77)},
    {"end", Code(KEY_END), GivesScan(79)},
    {"keypad end", Code(KEY_C1), GivesScan(79)},
    {"select as end", Code(KEY_SELECT), GivesScan(79)},
    {"down", Code(KEY_DOWN), GivesScan(80)},
    {"page down", Code(KEY_NPAGE), GivesScan(81)},
    {"keypad page down", Code(KEY_C3), GivesScan(81)},
    {"insert", Code(KEY_IC), GivesScan(82)},
    {"delete", Code(KEY_DC), GivesScan(83)},
    {"keypad centre", Code(KEY_B2), Ignored},
    {"shift tab", Code(KEY_BTAB), Ignored},
    {"mouse", Code(KEY_MOUSE), Ignored},
    {"resize", Code(KEY_RESIZE), Ignored},
};

TEST(DecodeKey, GivesThePcKeyOrNothing) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.name);
    std::optional<KeyPress> decoded = DecodeKey(c.input);
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());
    if (decoded) {
      EXPECT_EQ(decoded->code, c.expected->code);
      EXPECT_EQ(decoded->scan, c.expected->scan);
    }
  }
}

}  // namespace
}  // namespace console
