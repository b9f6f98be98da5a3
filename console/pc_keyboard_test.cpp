/*
 * Checks the codes PcKeyPress and PcCharacterPress give for keys held with Shift, Ctrl and Alt
 * against numbers written out by hand. Tables of named cases cover the cursor, editing and typing
 * keys, while F1 to F10 are checked by arithmetic, as their codes run on. The table tests turn
 * both sides into text through Describe before comparing, so a mismatch reads as codes. The tests
 * share constants alone, so they can run in any order.
 */
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// A key press carries either a character code or, with code 0, a scan code. The two helpers keep
// equal numbers apart: Code(27) is Esc, Scan(27) is Alt+].
KeyPress Code(int code) { return KeyPress{code, 0}; }
KeyPress Scan(int scanCode) { return KeyPress{0, scanCode}; }
const KeyPress Foreign = Code(key::Foreign);

constexpr int Shift = modifier::Shift, Ctrl = modifier::Ctrl, Alt = modifier::Alt;

// Foreign is looked for first because it sits in the code field and would otherwise print as a
// bare number. A two-code key prints with its leading zero, so Scan(71) gives "0,71" and Code(71)
// gives "71".
std::string Describe(const KeyPress& press) {
  if (press == Foreign) return "foreign";
  return press.Extended() ? "0," + std::to_string(press.scan) : std::to_string(press.code);
}

struct KeyCodes {
  const char* name;
  PcKey key;
  KeyPress plain, shift, ctrl, alt;
};

// The cursor and editing keys, whose codes follow no rule.
TEST(PcKeyboard, EveryKeyWithoutACharacterHasItsCodesForEachModifier) {
  // PcKeyPress finds its row by the enum's value, so a key added to PcKey without its row at the
  // same place shifts the keys after it, which these rows would show. F11 and F12 stand here
  // because their codes go up by two from one modifier to the next (133, 135, 137, 139), outside
  // the rows of ten.
  const KeyCodes cases[] = {
      {"Home", PcKey::Home, Scan(71), Scan(71), Scan(119), Scan(151)},
      {"Up", PcKey::Up, Scan(72), Scan(72), Scan(141), Scan(152)},
      {"PageUp", PcKey::PageUp, Scan(73), Scan(73), Scan(132), Scan(153)},
      {"Left", PcKey::Left, Scan(75), Scan(75), Scan(115), Scan(155)},
      {"Centre", PcKey::Centre, Scan(76), Scan(76), Scan(143), Foreign},
      {"Right", PcKey::Right, Scan(77), Scan(77), Scan(116), Scan(157)},
      {"End", PcKey::End, Scan(79), Scan(79), Scan(117), Scan(159)},
      {"Down", PcKey::Down, Scan(80), Scan(80), Scan(145), Scan(160)},
      {"PageDown", PcKey::PageDown, Scan(81), Scan(81), Scan(118), Scan(161)},
      {"Insert", PcKey::Insert, Scan(82), Scan(82), Scan(146), Scan(162)},
      {"Delete", PcKey::Delete, Scan(83), Scan(83), Scan(147), Scan(163)},
      {"Tab", PcKey::Tab, Code(9), Scan(15), Scan(148), Scan(165)},
      {"Enter", PcKey::Enter, Code(13), Code(13), Code(10), Scan(28)},
      {"Backspace", PcKey::Backspace, Code(8), Code(8), Code(127), Scan(14)},
      {"Escape", PcKey::Escape, Code(27), Code(27), Code(27), Scan(1)},
      {"F11", PcKey::F11, Scan(133), Scan(135), Scan(137), Scan(139)},
      {"F12", PcKey::F12, Scan(134), Scan(136), Scan(138), Scan(140)},
  };
  for (const KeyCodes& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(PcKeyPress(c.key, 0)), Describe(c.plain));
    EXPECT_EQ(Describe(PcKeyPress(c.key, Shift)), Describe(c.shift));
    EXPECT_EQ(Describe(PcKeyPress(c.key, Ctrl)), Describe(c.ctrl));
    EXPECT_EQ(Describe(PcKeyPress(c.key, Alt)), Describe(c.alt));
  }
}

// F1 to F10 run on in four rows of ten: plain from 59, Shift from 84, Ctrl
// from 94, Alt from 104.
TEST(PcKeyboard, FunctionKeysOneToTenRunInRowsOfTen) {
  for (int index = 0; index < 10; ++index) {
    SCOPED_TRACE(index + 1);
    // Needs F1 to F10 to stay consecutive in PcKey. Index 9 is F10: 68, 93, 103 and 113.
    auto key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + index);
    EXPECT_EQ(PcKeyPress(key, 0), Scan(59 + index));
    EXPECT_EQ(PcKeyPress(key, Shift), Scan(84 + index));
    EXPECT_EQ(PcKeyPress(key, Ctrl), Scan(94 + index));
    EXPECT_EQ(PcKeyPress(key, Alt), Scan(104 + index));
  }
}

TEST(PcKeyboard, AltCountsBeforeCtrlAndCtrlBeforeShiftAndOtherModifiersAreRefused) {
  EXPECT_EQ(PcKeyPress(PcKey::Up, Alt | Ctrl | Shift), Scan(152));
  EXPECT_EQ(PcKeyPress(PcKey::Up, Ctrl | Shift), Scan(141));
  EXPECT_EQ(PcKeyPress(PcKey::F1, Alt | Shift), Scan(104));
  // PcKeyPress does not strip the lock bits; it tests none of them, so the plain code comes out.
  EXPECT_EQ(PcKeyPress(PcKey::Up, modifier::Locks), Scan(72)) << "lock states";
  for (int other : {8, 16, 32}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(PcKeyPress(PcKey::Up, other), Foreign);
    EXPECT_EQ(PcCharacterPress(U'a', other), Foreign);
    // The refusal comes before Alt is looked at; otherwise this would be Alt+A, 0,30.
    EXPECT_EQ(PcCharacterPress(U'a', other | Alt), Foreign);
  }
}

struct CharacterCase {
  const char* name;
  char32_t character;
  int modifiers;
  KeyPress key;
};

TEST(PcKeyboard, TheTypingAreasKeysGiveTheirCharactersCtrlCodesAndAltKeys) {
  // Alt codes count along the row from its first letter: P is tenth, so 16 + 9 = 25. Ctrl+Q is 'q'
  // - 'a' + 1 = 17. A control code brings Ctrl with it, which outranks Shift (0x01 stays 1) but
  // not Alt (0x01 gives 0,30). CR, HT, BS, DEL and Esc are taken as named keys before that, so CR
  // with Alt is Enter's 0,28 and not the M key's 0,50. Lock bits are dropped first; left in, they
  // would take U'a' to its shifted 'A'.
  const CharacterCase cases[] = {
      {"a letter", U'q', 0, Code('q')},
      {"shift and a letter", U'q', Shift, Code('Q')},
      {"shift and a capital", U'Q', Shift, Code('Q')},
      {"ctrl and a letter", U'q', Ctrl, Code(17)},
      {"ctrl and a capital", U'Z', Ctrl, Code(26)},
      {"ctrl-shift as ctrl", U'a', Ctrl | Shift, Code(1)},
      {"alt and the first of the top row", U'q', Alt, Scan(16)},
      {"alt and the last of the top row", U'p', Alt, Scan(25)},
      {"alt and the first of the middle row", U'A', Alt, Scan(30)},
      {"alt and the last of the middle row", U'l', Alt, Scan(38)},
      {"alt and the first of the bottom row", U'z', Alt, Scan(44)},
      {"alt and the last of the bottom row", U'm', Alt, Scan(50)},
      {"alt-ctrl as alt", U'm', Alt | Ctrl, Scan(50)},
      {"shift-1", U'1', Shift, Code('!')},
      {"shift-0", U'0', Shift, Code(')')},
      {"shift-slash", U'/', Shift, Code('?')},
      {"shift and a shifted character", U'?', Shift, Code('?')},
      {"alt-1", U'1', Alt, Scan(120)},
      {"alt-0", U'0', Alt, Scan(129)},
      {"alt-exclamation as alt-1", U'!', Alt, Scan(120)},
      {"alt-minus", U'-', Alt, Scan(130)},
      {"alt-equals", U'=', Alt, Scan(131)},
      {"alt-[", U'[', Alt, Scan(26)},
      {"alt-]", U']', Alt, Scan(27)},
      {"alt-semicolon", U';', Alt, Scan(39)},
      {"alt-quote", U'\'', Alt, Scan(40)},
      {"alt-backquote", U'`', Alt, Scan(41)},
      {"alt-backslash", U'\\', Alt, Scan(43)},
      {"alt-comma", U',', Alt, Scan(51)},
      {"alt-point", U'.', Alt, Scan(52)},
      {"alt-slash", U'/', Alt, Scan(53)},
      {"ctrl-2", U'2', Ctrl, Scan(3)},
      {"ctrl-6", U'6', Ctrl, Code(30)},
      {"ctrl-minus", U'-', Ctrl, Code(31)},
      {"ctrl-[", U'[', Ctrl, Code(27)},
      {"ctrl-backslash", U'\\', Ctrl, Code(28)},
      {"ctrl-]", U']', Ctrl, Code(29)},
      {"ctrl-1 gives nothing", U'1', Ctrl, Foreign},
      {"ctrl-semicolon gives nothing", U';', Ctrl, Foreign},
      {"the space bar with alt", U' ', Alt, Code(' ')},
      {"the space bar with ctrl", U' ', Ctrl, Code(' ')},
      {"a control code as its ctrl key, with alt", 0x01, Alt, Scan(30)},
      {"NUL as ctrl-2, with alt", 0x00, Alt, Scan(121)},
      {"a file separator as ctrl-backslash, with alt", 0x1C, Alt, Scan(43)},
      {"a control code with shift stays", 0x01, Shift, Code(1)},
      {"a group separator as ctrl-], with alt", 0x1D, Alt, Scan(27)},
      {"CR as Enter", U'\r', Alt, Scan(28)},
      {"HT as Tab", U'\t', Shift, Scan(15)},
      {"BS as Backspace", U'\b', Alt, Scan(14)},
      {"DEL as Backspace", 0x7F, Ctrl, Code(127)},
      {"Esc as itself", 0x1B, Alt, Scan(1)},
      {"a character beyond the layout", U'é', 0, Code(130)},
      {"a character beyond the layout with shift", U'é', Shift, Foreign},
      {"a character beyond the layout with alt", U'é', Alt, Foreign},
      {"a lock state alone changes nothing", U'a', modifier::Locks, Code('a')},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(PcCharacterPress(c.character, c.modifiers)), Describe(c.key));
  }
}

}  // namespace
}  // namespace console
