#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace console {
namespace {

KeyPress Code(int code) { return KeyPress{code, 0}; }
KeyPress Scan(int scanCode) { return KeyPress{0, scanCode}; }
const KeyPress Foreign = Code(key::Foreign);

// Long after every byte of a case, so nothing is left held back.
constexpr KeyTime Later = 1000;

std::string Describe(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress& press : keys) {
    if (!text.empty()) text += ' ';
    if (press == Foreign) {
      text += "foreign";
    } else {
      text += press.Extended() ? "0," + std::to_string(press.scan) : std::to_string(press.code);
    }
  }
  return "[" + text + "]";
}

std::vector<KeyPress> DecodeAtOnce(std::string_view bytes, KeyDecoder decoder = KeyDecoder()) {
  const TimedBytes input[] = {{0, bytes}};
  return DecodeKeys(std::move(decoder), input, Later);
}

struct BytesCase {
  const char* name;
  std::string_view bytes;  // all in one read
  std::vector<KeyPress> keys;
};

template <std::size_t Count>
void ExpectKeys(const BytesCase (&cases)[Count], const KeyDecoder& decoder = KeyDecoder()) {
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(DecodeAtOnce(c.bytes, decoder)), Describe(c.keys));
  }
}

TEST(KeyDecoder, Utf8TextGivesItsCodePage437Codes) {
  const BytesCase cases[] = {
      {"letter", "a", {Code('a')}},
      {"digits and a blank", "3 6", {Code('3'), Code(' '), Code('6')}},
      {"tilde", "~", {Code('~')}},
      {"carriage return", "\r", {Code(13)}},
      {"line feed, control-J", "\n", {Code(10)}},
      {"delete as backspace", "\x7f", {Code(8)}},
      {"control-H as backspace", "\b", {Code(8)}},
      {"tab", "\t", {Code(9)}},
      {"control-A", "\x01", {Code(1)}},
      {"NUL", std::string_view("\0", 1), {}},
      {"e acute", "é", {Code(130)}},
      {"one half", "½", {Code(171)}},
      {"superscript two", "²", {Code(253)}},
      {"no-break space", "\u00A0", {Code(255)}},
      {"Greek beta as sharp s", "β", {Code(225)}},
      {"four-byte character", "😀x", {Foreign, Code('x')}},
      {"glyph of a control code", "♪", {Foreign}},
      {"glyph of delete", "⌂", {Foreign}},
      {"euro sign", "€", {Foreign}},
      {"CJK character", "中", {Foreign}},
      {"combining mark after its letter", "e\u0301", {Code('e'), Foreign}},
      {"Arabic-Indic digit", "\u0667", {Foreign}},
      {"full-width digit", "\uFF17", {Foreign}},
      {"C1 control", "\u0085", {Foreign}},
  };
  ExpectKeys(cases);
}

// Whatever came with a byte that is no text, Enter included, still counts.
TEST(KeyDecoder, RefusesAByteThatIsNoUtf8AloneAndKeepsTheBytesAroundIt) {
  const BytesCase cases[] = {
      {"byte FF", "\xff 36\r", {Foreign, Code(' '), Code('3'), Code('6'), Code(13)}},
      {"continuation byte alone", "a\x80z", {Code('a'), Foreign, Code('z')}},
      {"lead byte before a digit", "\xc3" "36", {Foreign, Code('3'), Code('6')}},
      {"lead byte before a character", "\xc3\xc3\xa9", {Foreign, Code(130)}},
      {"three-byte character cut short", "\xe2\x82x", {Foreign, Code('x')}},
      {"overlong slash", "\xc0\xaf/", {Foreign, Foreign, Code('/')}},
      {"overlong three-byte form", "\xe0\x80\xaf-", {Foreign, Foreign, Foreign, Code('-')}},
      {"surrogate", "\xed\xa0\x80+", {Foreign, Foreign, Foreign, Code('+')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80!", {Foreign, Foreign, Foreign, Foreign, Code('!')}},
      {"byte F5", "\xf5\xa9" "5", {Foreign, Foreign, Code('5')}},
      {"lead byte before Esc and a key", "\xe2\x1b[A", {Foreign, Scan(72)}},
      {"lead byte before Enter", "\xf0\x9f\r", {Foreign, Code(13)}},
  };
  ExpectKeys(cases);
}

TEST(KeyDecoder, TextInASingleByteLocaleGoesByItsTable) {
  const BytesCase cLocale[] = {
      {"UTF-8 e acute is no text",
       "\xc3\xa9 36\r",
       {Foreign, Foreign, Code(' '), Code('3'), Code('6'), Code(13)}},
      {"ASCII", "Az~\r", {Code('A'), Code('z'), Code('~'), Code(13)}},
      {"keys still decode", "\x1b[B\x1bq", {Scan(80), Scan(16)}},
  };
  ExpectKeys(cLocale, KeyDecoder(TextDecoding::SingleByte({})));

  std::array<char32_t, 128> latin1{};
  for (int byte = 0xA0; byte < 0x100; ++byte) latin1[byte - 0x80] = static_cast<char32_t>(byte);
  const BytesCase latin1Locale[] = {
      {"e acute", "\xe9", {Code(130)}},
      {"one half", "\xbd", {Code(171)}},
      {"no code page 437 character", "\xbex", {Foreign, Code('x')}},
      {"a byte without a character", "\x85y", {Foreign, Code('y')}},
  };
  ExpectKeys(latin1Locale, KeyDecoder(TextDecoding::SingleByte(latin1)));
}

TEST(KeyDecoder, CursorEditingAndFunctionKeysInTheirCommonForms) {
  const BytesCase cases[] = {
      {"up", "\x1b[A", {Scan(72)}},          {"up, keypad mode", "\x1bOA", {Scan(72)}},
      {"down", "\x1b[B", {Scan(80)}},        {"down, keypad mode", "\x1bOB", {Scan(80)}},
      {"right", "\x1b[C", {Scan(77)}},       {"right, keypad mode", "\x1bOC", {Scan(77)}},
      {"left", "\x1b[D", {Scan(75)}},        {"left, keypad mode", "\x1bOD", {Scan(75)}},
      {"home", "\x1b[H", {Scan(71)}},        {"home, keypad mode", "\x1bOH", {Scan(71)}},
      {"home, VT220", "\x1b[1~", {Scan(71)}}, {"home, rxvt", "\x1b[7~", {Scan(71)}},
      {"end", "\x1b[F", {Scan(79)}},         {"end, keypad mode", "\x1bOF", {Scan(79)}},
      {"end, VT220", "\x1b[4~", {Scan(79)}}, {"end, rxvt", "\x1b[8~", {Scan(79)}},
      {"insert", "\x1b[2~", {Scan(82)}},     {"delete", "\x1b[3~", {Scan(83)}},
      {"page up", "\x1b[5~", {Scan(73)}},    {"page down", "\x1b[6~", {Scan(81)}},
      {"F1", "\x1bOP", {Scan(59)}},          {"F1, VT220", "\x1b[11~", {Scan(59)}},
      {"F1, Linux", "\x1b[[A", {Scan(59)}},  {"F2", "\x1bOQ", {Scan(60)}},
      {"F2, VT220", "\x1b[12~", {Scan(60)}}, {"F3", "\x1bOR", {Scan(61)}},
      {"F3, Linux", "\x1b[[C", {Scan(61)}},  {"F4", "\x1bOS", {Scan(62)}},
      {"F4, VT220", "\x1b[14~", {Scan(62)}}, {"F5", "\x1b[15~", {Scan(63)}},
      {"F5, Linux", "\x1b[[E", {Scan(63)}},  {"F6", "\x1b[17~", {Scan(64)}},
      {"F7", "\x1b[18~", {Scan(65)}},        {"F8", "\x1b[19~", {Scan(66)}},
      {"F9", "\x1b[20~", {Scan(67)}},        {"F10", "\x1b[21~", {Scan(68)}},
      {"keypad enter", "\x1bOM", {Code(13)}},
      {"keys in a row", "\x1b[A\x1b[3~x\x1bOP", {Scan(72), Scan(83), Code('x'), Scan(59)}},
  };
  ExpectKeys(cases);
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  KeyDecoder decoder(TextDecoding::Utf8(), {{"\x1bOw", Scan(71)},
                                            {"\x1b[1~", Scan(79)},
                                            {"\x1b" "A", Scan(72)}});
  const BytesCase cases[] = {
      {"a keypad corner", "\x1bOw", {Scan(71)}},
      {"a common sequence the terminal uses otherwise", "\x1b[1~", {Scan(79)}},
      {"Esc and a letter the terminal sends for a key", "\x1b" "A", {Scan(72)}},
      {"the common ones still", "\x1b[4~\x1b[H", {Scan(79), Scan(71)}},
  };
  ExpectKeys(cases, decoder);
}

TEST(KeyDecoder, DropsAnUnknownOrBrokenSequenceAloneAndKeepsTheBytesAroundIt) {
  const BytesCase cases[] = {
      {"control-up", "a\x1b[1;5Ab", {Code('a'), Code('b')}},
      {"F12", "\x1b[24~x", {Code('x')}},
      {"keypad 8 in keypad mode", "\x1bOx9", {Code('9')}},
      {"shift-F1 in keypad mode", "\x1bO2P-", {Code('-')}},
      {"bracketed paste", "\x1b[200~36\x1b[201~\r", {Code('3'), Code('6'), Code(13)}},
      {"a mouse report", "\x1b[<0;12;5M\x1b[<0;12;5m6", {Code('6')}},
      {"a sequence broken by a line end", "\x1b[12\r", {Code(13)}},
      {"a sequence broken by a character", "\x1b[1\xc3\xa9", {Code(130)}},
      {"a sequence broken by Esc", "\x1b[1\x1b[B", {Scan(80)}},
      {"Linux function key broken", "\x1b[[\x01", {Code(1)}},
      {"a sequence past its length", "\x1b[111111111111111111111111111111111111~z", {Code('z')}},
      {"Esc and a digit", "\x1b" "1", {Code(27), Code('1')}},
      {"Esc and Enter", "\x1b\r", {Code(27), Code(13)}},
      {"Esc twice", "\x1b\x1b", {Code(27), Code(27)}},
      {"Esc and a key", "\x1b\x1b[A", {Code(27), Scan(72)}},
  };
  ExpectKeys(cases);
}

// A mouse report's three bytes are a button and a position, never typing;
// the 8-bit CSI opens a control sequence as Esc [ does, in UTF-8 as the
// character U+009B.
TEST(KeyDecoder, MouseReportsAndEightBitSequencesGiveNoText) {
  const BytesCase utf8[] = {
      {"a click, as a value's text", "\x1b[M 1.", {}},
      {"a click on the main menu's columns", "\x1b[M 5!\x1b[M#5!", {}},
      {"a report amid text", "a\x1b[M`!!b", {Code('a'), Code('b')}},
      {"a report's bytes above 127 are no text", "\x1b[M\xe0\xc2\x9b" "7", {Code('7')}},
      {"a report cut short by Enter", "\x1b[M 1\r", {Code(13)}},
      {"a report cut short by a key", "\x1b[M \x1b[A", {Scan(72)}},
      {"a parameter first: no report", "\x1b[2M5", {Code('5')}},
      {"the 8-bit CSI and a number", "\xc2\x9b" "200~", {}},
      {"the 8-bit CSI of the up key", "\xc2\x9b" "A", {Scan(72)}},
      {"the 8-bit CSI of a VT220 key", "\xc2\x9b" "3~x", {Scan(83), Code('x')}},
      {"a report after the 8-bit CSI", "\xc2\x9bM 1." "9", {Code('9')}},
      {"a lone byte 9B in UTF-8 is no text", "\x9b" "2", {Foreign, Code('2')}},
  };
  ExpectKeys(utf8);

  std::array<char32_t, 128> latin1{};
  for (int byte = 0x80; byte < 0x100; ++byte) latin1[byte - 0x80] = static_cast<char32_t>(byte);
  std::array<char32_t, 128> lowerDigit{};
  lowerDigit[0x9B - 0x80] = U'¢';  // a locale with a character of its own there
  const BytesCase singleByte[] = {
      {"the 8-bit CSI and a number", "\x9b" "200~", {}},
      {"the 8-bit CSI of the down key", "\x9b" "B", {Scan(80)}},
      {"a report after the 8-bit CSI", "\x9bM\x20\x31\x2e", {}},
  };
  ExpectKeys(singleByte, KeyDecoder(TextDecoding::SingleByte({})));
  ExpectKeys(singleByte, KeyDecoder(TextDecoding::SingleByte(latin1)));
  const BytesCase ownCharacter[] = {{"the locale's own character", "\x9b" "B", {Code(155), Code('B')}}};
  ExpectKeys(ownCharacter, KeyDecoder(TextDecoding::SingleByte(lowerDigit)));
}

// No byte, and no start of a sequence or a character, may swallow the line
// end behind it.
TEST(KeyDecoder, EveryByteAfterEveryStartLeavesTheEnterBehindIt) {
  for (std::string_view start : {"", "\x1b", "\x1b[", "\x1b[1", "\x1b[[", "\x1bO", "\x1bO5",
                                 "\x1b[M", "\x1b[M!!", "\xc2\x9b", "\xc3", "\xe2", "\xe2\x82",
                                 "\xf0\x9f\x98"}) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string bytes(start);
      bytes += static_cast<char>(byte);
      bytes += '\r';
      std::vector<KeyPress> keys = DecodeAtOnce(bytes);
      ASSERT_FALSE(keys.empty()) << "byte " << byte << " after start of " << start.size();
      EXPECT_EQ(keys.back(), Code(13)) << "byte " << byte << " after start of " << start.size()
                                       << ": " << Describe(keys);
    }
  }
}

TEST(KeyDecoder, EscAndALetterAtOnceIsAltAndThatLetter) {
  const BytesCase cases[] = {
      {"Alt+Q", "\x1bq", {Scan(16)}},  {"Alt+Q, capital", "\x1bQ", {Scan(16)}},
      {"Alt+P", "\x1bp", {Scan(25)}},  {"Alt+A", "\x1b" "a", {Scan(30)}},
      {"Alt+L", "\x1bL", {Scan(38)}},  {"Alt+Z", "\x1bz", {Scan(44)}},
      {"Alt+N", "\x1bn", {Scan(49)}},  {"Alt+M", "\x1bm", {Scan(50)}},
      {"Alt+X amid text", "12\x1bx3", {Code('1'), Code('2'), Scan(45), Code('3')}},
  };
  ExpectKeys(cases);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    SCOPED_TRACE(letter);
    std::optional<KeyPress> small = AltKeyOfLetter(letter);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small, AltKeyOfLetter(static_cast<char>(letter - 'a' + 'A')));
  }
  for (char other : {'@', '[', '`', '{', '1', ' '}) EXPECT_EQ(AltKeyOfLetter(other), std::nullopt);
}

struct TimingCase {
  const char* name;
  std::vector<TimedBytes> input;
  KeyTime end;
  std::vector<KeyPress> keys;
};

TEST(KeyDecoder, WhatWaitsForMoreIsSettledByTime) {
  const TimingCase cases[] = {
      {"a lone Esc is not yet Esc", {{0, "\x1b"}}, 24, {}},
      {"a lone Esc is Esc after its time", {{0, "\x1b"}}, 25, {Code(27)}},
      {"Esc then a letter at once", {{0, "\x1b"}, {24, "x"}}, Later, {Scan(45)}},
      {"Esc then a letter later", {{0, "\x1b"}, {25, "x"}}, Later, {Code(27), Code('x')}},
      {"Esc typed, then a letter", {{0, "\x1b"}, {300, "x"}}, Later, {Code(27), Code('x')}},
      {"a sequence in two reads", {{0, "\x1b["}, {3, "A"}}, Later, {Scan(72)}},
      {"a sequence in many reads", {{0, "\x1b"}, {5, "["}, {10, "1"}, {15, "~"}}, Later,
       {Scan(71)}},
      {"a sequence cut short", {{0, "\x1b[1"}, {40, "~"}}, Later, {Code('~')}},
      {"Esc O alone is Alt+O", {{0, "\x1bO"}}, 25, {Scan(24)}},
      {"Esc O and a modifier alone is dropped", {{0, "\x1bO5"}, {100, "P"}}, Later, {Code('P')}},
      {"Esc [ alone is dropped", {{0, "\x1b["}, {100, "6"}}, Later, {Code('6')}},
      {"a character in two reads", {{0, "\xc3"}, {1, "\xa9"}}, Later, {Code(130)}},
      {"a character cut short", {{0, "\xc3"}, {30, "\xa9" "7"}}, Later,
       {Foreign, Foreign, Code('7')}},
      {"a mouse report in two reads", {{0, "\x1b[M "}, {2, "1."}}, Later, {}},
      {"a mouse report cut short", {{0, "\x1b[M "}, {40, "1."}}, Later, {Code('1'), Code('.')}},
      {"two Escs", {{0, "\x1b"}, {100, "\x1b"}}, 200, {Code(27), Code(27)}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(DecodeKeys(KeyDecoder(), c.input, c.end)), Describe(c.keys));
  }
}

TEST(KeyDecoder, TellsWhenWhatItHoldsBackIsDue) {
  KeyDecoder decoder;
  std::vector<KeyPress> keys;
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("ab", 5, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("\x1b", 10, keys);
  EXPECT_EQ(decoder.Deadline(), 10 + EscapeTimeout);
  decoder.Feed("[", 20, keys);
  EXPECT_EQ(decoder.Deadline(), 20 + EscapeTimeout) << "each byte gives the next one its time";
  decoder.Expire(20 + EscapeTimeout - 1, keys);
  EXPECT_EQ(Describe(keys), Describe({Code('a'), Code('b')}));
  decoder.Feed("B", 30, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Describe(keys), Describe({Code('a'), Code('b'), Scan(80)}));
}

// Bytes held back at the end of the clock fall due at its last moment, not
// at a time that wrapped round to the distant past.
TEST(KeyDecoder, AtTheEndOfTheClockWhatItHoldsBackIsDueAtItsLastMoment) {
  constexpr KeyTime last = std::numeric_limits<KeyTime>::max();
  KeyDecoder decoder;
  std::vector<KeyPress> keys;
  decoder.Feed("\x1b", last - 1, keys);
  EXPECT_EQ(decoder.Deadline(), last);
  decoder.Expire(last - 1, keys);
  EXPECT_TRUE(keys.empty()) << "an Esc that has not waited its time";
  decoder.Expire(last, keys);
  EXPECT_EQ(Describe(keys), Describe({Code(27)}));
}

// Every lead byte of a four-byte character, at the ends of the range its
// first continuation byte may take: the whole character is one refused
// key, and the byte after it is a key of its own.
TEST(KeyDecoder, AFourByteCharacterOfAnyLeadByteIsOneRefusedKey) {
  const BytesCase cases[] = {
      {"U+10000, lead F0", "\xf0\x90\x80\x80" "a", {Foreign, Code('a')}},
      {"U+3FFFF, lead F0", "\xf0\xbf\xbf\xbf" "a", {Foreign, Code('a')}},
      {"U+40000, lead F1", "\xf1\x80\x80\x80" "a", {Foreign, Code('a')}},
      {"U+7FFFF, lead F1", "\xf1\xbf\xbf\xbf" "a", {Foreign, Code('a')}},
      {"U+80000, lead F2", "\xf2\x80\x80\x80" "a", {Foreign, Code('a')}},
      {"U+C0000, lead F3", "\xf3\x80\x80\x80" "a", {Foreign, Code('a')}},
      {"U+FFFFF, lead F3", "\xf3\xbf\xbf\xbf" "a", {Foreign, Code('a')}},
      {"U+100000, lead F4", "\xf4\x80\x80\x80" "a", {Foreign, Code('a')}},
      {"U+10FFFF, lead F4", "\xf4\x8f\xbf\xbf" "a", {Foreign, Code('a')}},
  };
  ExpectKeys(cases);
}

}  // namespace
}  // namespace console
