/*
 * Checks that the bytes a terminal sends turn into the key presses of a PC keyboard, in different
 * locales and however reads and pauses divide them. Most tests are tables of bytes and expected
 * keys: a helper runs each case through DecodeKeys on a copy of the decoder, and both key lists
 * are compared as the text Describe makes of them. Some helpers give a case in one read, some cut
 * it at byte boundaries, and some give each read its own time and stop the clock at a chosen
 * moment. The tests of deadlines drive one KeyDecoder by hand through Feed, Expire and Deadline,
 * so there its state carries over from step to step.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace console {
namespace {

// An ordinary key has its code in the first member and 0 as scan code; Enter is {13, 0}.
KeyPress Code(int code) { return KeyPress{code, 0}; }
// The PC's two-code keys have 0 as their code and are told apart by the scan code: the up key is
// {0, 72}, which Describe prints as "0,72".
KeyPress Scan(int scanCode) { return KeyPress{0, scanCode}; }
// The third member marks a character that came in a paste, so the same letter typed and pasted
// compares as two different keys.
KeyPress Pasted(int code) { return KeyPress{code, 0, true}; }
// The press expected wherever input is refused: the decoder reports that something came instead of
// dropping it, so a case that wrongly swallows bytes fails.
const KeyPress Foreign = Code(key::Foreign);
const KeyPress PastedForeign = Pasted(key::Foreign);

// Long after every byte of a case, so nothing is left begun.
constexpr KeyTime Later = 10000;
// Within the escape delay of the byte before.
constexpr KeyTime Soon = DefaultEscapeDelay - 1;

// Turns keys into text so that a failed comparison prints both lists in readable form. An up key,
// an x and a pasted 1 give "[0,72 120 pasted 49]", and no keys give "[]", which still differs from
// any list with a key in it.
std::string Describe(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress& press : keys) {
    if (!text.empty()) text += ' ';
    if (press.pasted) text += "pasted ";
    // Tested before Extended(), so a refused key is printed as a word whatever its scan code
    // holds; two refused keys differ here only by the pasted mark.
    if (press.code == key::Foreign) {
      text += "foreign";
    } else {
      text += press.Extended() ? "0," + std::to_string(press.scan) : std::to_string(press.code);
    }
  }
  return "[" + text + "]";
}

// The decoder is taken by value and moved on, so the caller's own is left as it was. The clock
// runs on to Later after the single read at time 0, which settles a lone Esc or a sequence cut
// short before the keys are compared.
std::vector<KeyPress> DecodeAtOnce(std::string_view bytes, KeyDecoder decoder = KeyDecoder()) {
  const TimedBytes input[] = {{0, bytes}};
  return DecodeKeys(std::move(decoder), input, Later);
}

struct BytesCase {
  const char* name;
  // A view made from a plain literal ends at its first NUL, so cases with a NUL in them give their
  // length, as in ("\x1b\0", 2). The view owns nothing: cases built from a std::string need that
  // string to outlive the table.
  std::string_view bytes;  // all in one read
  std::vector<KeyPress> keys;
};

template <std::size_t Count>
void ExpectKeys(const BytesCase (&cases)[Count], const KeyDecoder& decoder = KeyDecoder()) {
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing the decoder by value copies it for each case, so a paste or string left open by one
    // case cannot reach the next.
    EXPECT_EQ(Describe(DecodeAtOnce(c.bytes, decoder)), Describe(c.keys));
  }
}

// Every byte of every case in a read of its own, each within the escape
// delay of the one before, and every case cut in two at every byte: the
// same keys as in one read.
template <std::size_t Count>
void ExpectTheSameKeysHoweverSplit(const BytesCase (&cases)[Count],
                                   const KeyDecoder& decoder = KeyDecoder()) {
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string whole = Describe(c.keys);
    std::vector<TimedBytes> oneByOne;
    // Byte number n arrives at n * Soon, one tick short of the escape delay after the one before.
    // A decoder that measured its wait from the first byte of a sequence, and not from the latest,
    // would settle too early here.
    for (std::size_t at = 0; at < c.bytes.size(); ++at) {
      oneByOne.push_back({static_cast<KeyTime>(at) * Soon, c.bytes.substr(at, 1)});
    }
    // The end has to lie past the last read, which comes at (size - 1) * Soon; Later alone could
    // be too early for a long case, hence the factor.
    EXPECT_EQ(Describe(DecodeKeys(decoder, oneByOne, Later * 100)), whole) << "one byte a read";
    // Cuts run from 1 to size - 1, so neither half is empty. Each cut falls at another state of
    // the decoder: between Esc and its introducer, inside a number, or between the two bytes of a
    // character.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      const TimedBytes halves[] = {{0, c.bytes.substr(0, cut)}, {Soon, c.bytes.substr(cut)}};
      EXPECT_EQ(Describe(DecodeKeys(decoder, halves, Later)), whole) << "cut at " << cut;
    }
  }
}

// A case where the moments of the reads decide the result. The times are absolute and share one
// clock with the end, so a gap is the difference between neighbouring reads.
struct TimingCase {
  const char* name;
  std::vector<TimedBytes> input;
  // The moment up to which waiting input is settled. Stopping at one tick before the delay shows
  // that a lone Esc has given nothing yet, which a late end could not show.
  KeyTime end;
  std::vector<KeyPress> keys;
};

template <std::size_t Count>
void ExpectTimedKeys(const TimingCase (&cases)[Count], const KeyDecoder& decoder = KeyDecoder()) {
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(DecodeKeys(decoder, c.input, c.end)), Describe(c.keys));
  }
}

// Builds the table for bytes 80 to FF of a single-byte locale, indexed by byte - 0x80. In Latin-1
// each byte is its own code point: E9 sits at index 0x69 and holds U+00E9, which the decoder then
// turns into code 130.
std::array<char32_t, 128> Latin1() {
  std::array<char32_t, 128> upperHalf{};
  for (int byte = 0x80; byte < 0x100; ++byte) upperHalf[byte - 0x80] = static_cast<char32_t>(byte);
  return upperHalf;
}

TEST(KeyDecoder, Utf8TextGivesItsCodePage437Codes) {
  // A character goes to its code page 437 code, and one without a code there is refused as a
  // single key, however many bytes it took. Glyphs that the code page draws at control positions
  // are refused too: the note sign stands at 13, so giving its position would make a typed note an
  // Enter. Delete and control-H both give 8, so either byte works as Backspace, and a combining
  // mark is not joined to the letter before it.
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
      {"control-X and control-Z are keys outside a sequence", "\x18\x1a", {Code(24), Code(26)}},
      {"NUL as the PC's Ctrl+2", std::string_view("\0", 1), {Scan(3)}},
      {"C cedilla, the lowest code above ASCII", "Ç", {Code(128)}},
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
      {"the string terminator on its own", "\u009c", {Foreign}},
  };
  ExpectKeys(cases);
}

// Whatever came with a byte that is no text, Enter included, still counts.
TEST(KeyDecoder, RefusesAByteThatIsNoUtf8AloneAndKeepsTheBytesAroundIt) {
  // How many refused keys come depends on where the bytes stop being possible UTF-8. A valid start
  // that is cut short counts once: e2 82 before x is one refused key. A byte that cannot follow
  // its lead is read again from the start: in e0 80 af the 80 is not allowed after e0, so e0, 80
  // and af are refused one by one. The byte that breaks a character is kept, which is why c3 c3 a9
  // still gives 130 from its last two bytes.
  const BytesCase cases[] = {
      {"byte FF", "\xff 36\r", {Foreign, Code(' '), Code('3'), Code('6'), Code(13)}},
      {"continuation byte alone", "a\x80z", {Code('a'), Foreign, Code('z')}},
      {"lead byte before a digit", "\xc3" "36", {Foreign, Code('3'), Code('6')}},
      {"lead byte before a character", "\xc3\xc3\xa9", {Foreign, Code(130)}},
      {"three-byte character cut short", "\xe2\x82x", {Foreign, Code('x')}},
      {"overlong slash", "\xc0\xaf/", {Foreign, Foreign, Code('/')}},
      {"overlong three-byte form", "\xe0\x80\xaf-", {Foreign, Foreign, Foreign, Code('-')}},
      {"surrogate", "\xed\xa0\x80+", {Foreign, Foreign, Foreign, Code('+')}},
      {"overlong four-byte form", "\xf0\x8f\xbf\xbf?",
       {Foreign, Foreign, Foreign, Foreign, Code('?')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80!", {Foreign, Foreign, Foreign, Foreign, Code('!')}},
      {"byte F5", "\xf5\xa9" "5", {Foreign, Foreign, Code('5')}},
      {"lead byte before Esc and a key", "\xe2\x1b[A", {Foreign, Scan(72)}},
      {"lead byte before Enter", "\xf0\x9f\r", {Foreign, Code(13)}},
  };
  ExpectKeys(cases);
}

TEST(KeyDecoder, TextInASingleByteLocaleGoesByItsTable) {
  // With an empty table no byte above 7F has a character, so c3 a9 gives two refused keys where
  // UTF-8 would give one 130. ASCII and escape sequences do not go through the table and decode as
  // usual.
  const BytesCase cLocale[] = {
      {"UTF-8 e acute is no text",
       "\xc3\xa9 36\r",
       {Foreign, Foreign, Code(' '), Code('3'), Code('6'), Code(13)}},
      {"ASCII", "Az~\r", {Code('A'), Code('z'), Code('~'), Code(13)}},
      {"keys still decode", "\x1b[B\x1bq", {Scan(80), Scan(16)}},
  };
  ExpectKeys(cLocale, KeyDecoder(TextDecoding::SingleByte({})));

  // Two steps can each refuse a byte here: BE has a character in Latin-1, three quarters, but code
  // page 437 lacks it, and 85 maps to a C1 control, which is no text.
  const BytesCase latin1Locale[] = {
      {"e acute", "\xe9", {Code(130)}},
      {"one half", "\xbd", {Code(171)}},
      {"no code page 437 character", "\xbex", {Foreign, Code('x')}},
      {"a byte whose character is a C1 control", "\x85y", {Foreign, Code('y')}},
  };
  ExpectKeys(latin1Locale, KeyDecoder(TextDecoding::SingleByte(Latin1())));

  // A table with a byte of no character, as ISO 8859-3 leaves A5.
  std::array<char32_t, 128> withAHole = Latin1();
  // Zero in the table stands for "no character", so byte A5, at index 0x25, becomes one the locale
  // does not define.
  withAHole[0xA5 - 0x80] = 0;
  // In the second case Esc and the undefined byte together make one refused key. The Alt is used
  // up by it, so the e9 behind gives plain 130 and not a second refusal.
  const BytesCase holeLocale[] = {
      {"a byte of no character", "\xa5\xe9", {Foreign, Code(130)}},
      {"Alt after Esc goes with a byte of no character", "\x1b\xa5\xe9", {Foreign, Code(130)}},
  };
  ExpectKeys(holeLocale, KeyDecoder(TextDecoding::SingleByte(withAHole)));
}

// A raw C1 byte opens nothing in any locale: it is refused, and the bytes
// behind it are typed as they stand, where they would otherwise have been
// eaten as a sequence's tail ("ś" is c5 9b in UTF-8, "ě" c4 9b).
TEST(KeyDecoder, ARawC1ByteIsRefusedAndWhatFollowsIsReadAfresh) {
  // The same keys are expected in three locales for three different reasons: in UTF-8 these bytes
  // are continuation bytes without a lead, in the C locale they have no character, and in Latin-1
  // they map to C1 controls.
  const BytesCase everyLocale[] = {
      {"a CSI byte and a key's tail", "\x9b" "3~", {Foreign, Code('3'), Code('~')}},
      {"a CSI byte and a letter", "\x9b" "A", {Foreign, Code('A')}},
      {"an SS3 byte", "\x8f" "P", {Foreign, Code('P')}},
      {"an OSC byte", "\x9d" "0;t\x07", {Foreign, Code('0'), Code(';'), Code('t'), Code(7)}},
      {"a DCS byte", "\x90" "q", {Foreign, Code('q')}},
      {"a string terminator byte", "\x9c" "5", {Foreign, Code('5')}},
  };
  ExpectKeys(everyLocale);
  ExpectKeys(everyLocale, KeyDecoder(TextDecoding::SingleByte({})));
  ExpectKeys(everyLocale, KeyDecoder(TextDecoding::SingleByte(Latin1())));

  // These are UTF-8 file names read in a locale that is not UTF-8. Both bytes of the accented
  // letter are refused, and the rest of the name is still typed; had 9b opened a sequence, the a
  // behind it would have been taken as its final byte.
  const BytesCase utf8InTheCLocale[] = {
      {"s acute, then a name", "\xc5\x9b" "ab.txt",
       {Foreign, Foreign, Code('a'), Code('b'), Code('.'), Code('t'), Code('x'), Code('t')}},
      {"e caron, then a letter", "\xc4\x9b" "A", {Foreign, Foreign, Code('A')}},
  };
  ExpectKeys(utf8InTheCLocale, KeyDecoder(TextDecoding::SingleByte({})));

  std::array<char32_t, 128> ownCharacter{};
  // The code expected below, 155, equals the byte 9B only by coincidence: the table gives U+00A2,
  // and 155 is the place of that character in code page 437.
  ownCharacter[0x9B - 0x80] = U'¢';  // a locale with a character of its own there
  const BytesCase ownLocale[] = {{"the locale's own character", "\x9b" "B", {Code(155), Code('B')}}};
  ExpectKeys(ownLocale, KeyDecoder(TextDecoding::SingleByte(ownCharacter)));
}

// In UTF-8 the C1 controls come as characters, which open what Esc and a
// byte open.
TEST(KeyDecoder, TheUtf8FormsOfC1ControlsOpenSequencesAndStrings) {
  // The pair c2 9b is U+009B and stands for Esc [, so what follows is read by the same rules:
  // "1;5D" is Ctrl with left, and M takes three mouse values. The lone CSI differs from Esc [ in
  // one way: no Esc was sent that could make it Alt+[, so it is refused when nothing follows. The
  // first case opens a paste and gives no key by itself.
  const BytesCase cases[] = {
      {"CSI and a number", "\xc2\x9b" "200~", {}},
      {"CSI of the up key", "\xc2\x9b" "A", {Scan(72)}},
      {"CSI of a VT220 key", "\xc2\x9b" "3~x", {Scan(83), Code('x')}},
      {"CSI of a key with Ctrl", "\xc2\x9b" "1;5D", {Scan(115)}},
      {"SS3 of F1", "\xc2\x8f" "P", {Scan(59)}},
      {"a mouse report after CSI", "\xc2\x9bM 1." "9", {Code('9')}},
      {"OSC to BEL", "\xc2\x9d" "11;rgb:0000/0000/0000\x07" "1", {Code('1')}},
      {"OSC to ST", "\xc2\x9d" "0;title\xc2\x9c" "2", {Code('2')}},
      {"DCS to ST", "\xc2\x90" "1$r0m\xc2\x9c" "3", {Code('3')}},
      {"APC, PM and SOS", "\xc2\x9f" "a\xc2\x9c\xc2\x9e" "b\xc2\x9c\xc2\x98" "c\xc2\x9c" "4",
       {Code('4')}},
      {"CSI alone is refused", "\xc2\x9b", {Foreign}},
  };
  ExpectKeys(cases);
  // The cuts include the place between c2 and 9b, where the decoder holds a lead byte and cannot
  // yet tell a letter from the start of a sequence.
  ExpectTheSameKeysHoweverSplit(cases);
}

TEST(KeyDecoder, CursorEditingAndFunctionKeysInTheirCommonForms) {
  // Several terminals' spellings lead to one key, either by a final letter or by a number before
  // the tilde. The numbers have gaps: F5 is 15 and F6 is 17, so a function key cannot be worked
  // out by plain subtraction. In keypad mode the digits are letters from p on, so x, eight places
  // after p, is the 8 key. The last case puts sequences and a letter back to back to show that
  // each one leaves the decoder ready for the next.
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
      {"keypad 5", "\x1b[E", {Scan(76)}},    {"keypad 5, keypad mode", "\x1bOE", {Scan(76)}},
      {"keypad 8, keypad mode", "\x1bOx", {Code('8')}},
      {"keypad =, keypad mode", "\x1bOX", {Code('=')}},
      {"keypad point, keypad mode", "\x1bOn", {Code('.')}},
      {"keypad 5, Linux", "\x1b[G", {Scan(76)}},
      {"F1", "\x1bOP", {Scan(59)}},          {"F1, VT220", "\x1b[11~", {Scan(59)}},
      {"F1, Linux", "\x1b[[A", {Scan(59)}},  {"F1, CSI form", "\x1b[P", {Scan(59)}},
      {"F2", "\x1bOQ", {Scan(60)}},          {"F2, VT220", "\x1b[12~", {Scan(60)}},
      {"F3", "\x1bOR", {Scan(61)}},          {"F3, VT220", "\x1b[13~", {Scan(61)}},
      {"F3, Linux", "\x1b[[C", {Scan(61)}},  {"F4", "\x1bOS", {Scan(62)}},
      {"F4, VT220", "\x1b[14~", {Scan(62)}}, {"F4, Linux", "\x1b[[D", {Scan(62)}},
      {"F5", "\x1b[15~", {Scan(63)}},        {"F5, Linux", "\x1b[[E", {Scan(63)}},
      {"F6", "\x1b[17~", {Scan(64)}},        {"F7", "\x1b[18~", {Scan(65)}},
      {"F8", "\x1b[19~", {Scan(66)}},        {"F9", "\x1b[20~", {Scan(67)}},
      {"F10", "\x1b[21~", {Scan(68)}},       {"F11", "\x1b[23~", {Scan(133)}},
      {"F12", "\x1b[24~", {Scan(134)}},      {"shift-tab", "\x1b[Z", {Scan(15)}},
      {"keypad enter", "\x1bOM", {Code(13)}},
      {"keys in a row", "\x1b[A\x1b[3~x\x1bOP", {Scan(72), Scan(83), Code('x'), Scan(59)}},
  };
  ExpectKeys(cases);
}

// xterm's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4) and rxvt's
// forms: the PC's codes, Alt before Ctrl before Shift.
TEST(KeyDecoder, KeysWithModifiersAreThePcsTwoCodeKeys) {
  // The parameter is reduced by one and read as bits: 5 is 4, Ctrl; 7 is 6, Alt and Ctrl, of which
  // Alt wins and gives 152; 9 is 8, a modifier the PC has no code for, so the key is refused. Lock
  // bits are ignored: 129 is 128, num lock, and gives plain up. Shift with a cursor key gives the
  // plain key, while Shift with a function key has codes of its own, such as 84 for F1.
  const BytesCase cases[] = {
      {"ctrl-up", "\x1b[1;5A", {Scan(141)}},          {"ctrl-down", "\x1b[1;5B", {Scan(145)}},
      {"ctrl-right", "\x1b[1;5C", {Scan(116)}},       {"ctrl-left", "\x1b[1;5D", {Scan(115)}},
      {"ctrl-home", "\x1b[1;5H", {Scan(119)}},        {"ctrl-end", "\x1b[1;5F", {Scan(117)}},
      {"ctrl-page up", "\x1b[5;5~", {Scan(132)}},     {"ctrl-page down", "\x1b[6;5~", {Scan(118)}},
      {"ctrl-insert", "\x1b[2;5~", {Scan(146)}},      {"ctrl-delete", "\x1b[3;5~", {Scan(147)}},
      {"ctrl-keypad 5", "\x1b[1;5E", {Scan(143)}},    {"alt-up", "\x1b[1;3A", {Scan(152)}},
      {"alt-left", "\x1b[1;3D", {Scan(155)}},         {"alt-delete", "\x1b[3;3~", {Scan(163)}},
      {"alt-keypad 5 has no code", "\x1b[1;3E", {Foreign}},
      {"shift-up is up", "\x1b[1;2A", {Scan(72)}},    {"shift-end is end", "\x1b[1;2F", {Scan(79)}},
      {"shift-delete is delete", "\x1b[3;2~", {Scan(83)}},
      {"shift-F1", "\x1b[1;2P", {Scan(84)}},          {"shift-F5", "\x1b[15;2~", {Scan(88)}},
      {"ctrl-F4", "\x1b[1;5S", {Scan(97)}},           {"ctrl-F12", "\x1b[24;5~", {Scan(138)}},
      {"alt-F10", "\x1b[21;3~", {Scan(113)}},         {"alt-F11", "\x1b[23;3~", {Scan(139)}},
      {"shift-F12", "\x1b[24;2~", {Scan(136)}},       {"ctrl-shift-tab", "\x1b[1;5Z", {Scan(148)}},
      {"ctrl-alt-up as alt-up", "\x1b[1;7A", {Scan(152)}},
      {"ctrl-shift-up as ctrl-up", "\x1b[1;6A", {Scan(141)}},
      {"meta, which the PC lacks", "\x1b[1;9A", {Foreign}},
      {"num lock is no modifier", "\x1b[1;129A", {Scan(72)}},
      {"ctrl-up, old xterm", "\x1bO5A", {Scan(141)}}, {"shift-F1, old xterm", "\x1bO2P", {Scan(84)}},
      {"ctrl-F1 in SS3 with a first parameter", "\x1bO1;5P", {Scan(94)}},
      {"ctrl-up in SS3, its modifier the last parameter kept", "\x1bO1;1;5A", {Scan(141)}},
      {"a modifier of 0 is none", "\x1b[1;0A", {Scan(72)}},
      {"shift-up, rxvt", "\x1b[a", {Scan(72)}},
      {"rxvt's shift-up with a parameter", "\x1b[5a", {Foreign}},
      {"the keypad's centre with a parameter", "\x1b[5E", {Foreign}},
      {"ctrl-up, rxvt", "\x1bOa", {Scan(141)}},
      {"ctrl-left, rxvt", "\x1bOd", {Scan(115)}},     {"shift-insert, rxvt", "\x1b[2$", {Scan(82)}},
      {"ctrl-delete, rxvt", "\x1b[3^", {Scan(147)}},
      {"ctrl-shift-page up, rxvt", "\x1b[5@", {Scan(132)}},
      {"ctrl-F1, rxvt", "\x1b[11^", {Scan(94)}},      {"shift-F11, rxvt", "\x1b[23$", {Scan(135)}},
      {"shift-F3 as Linux and rxvt send it", "\x1b[25~", {Scan(86)}},
      {"shift-F8 as Linux and rxvt send it", "\x1b[32~", {Scan(91)}},
      {"shift-F10 as Linux and rxvt send it", "\x1b[34~", {Scan(93)}},
      {"alt-left, urxvt", "\x1b\x1b[D", {Scan(155)}}, {"alt-up, urxvt keypad mode", "\x1b\x1bOA", {Scan(152)}},
      {"alt with ctrl-up", "\x1b\x1b[1;5A", {Scan(152)}},
      {"alt-F1, Linux", "\x1b\x1b[[A", {Scan(104)}},  {"alt-ctrl-F1, rxvt", "\x1b\x1b[11^", {Scan(104)}},
      {"alt-delete, urxvt", "\x1b\x1b[3~", {Scan(163)}},
      {"alt-keypad 7", "\x1b\x1bOw", {Scan(126)}},
  };
  // rxvt marks modifiers by the last byte: $ for Shift, ^ for Ctrl and @ for both, while a small
  // letter means Shift after Esc [ but Ctrl after Esc O. An extra Esc in front adds Alt to
  // whatever the sequence says, and since Alt comes first, "\x1b\x1b[1;5A" is Alt+up and not
  // Ctrl+up. Keypad 7 with Alt goes by its digit and gives 126, the code of Alt+7.
  ExpectKeys(cases);
}

// Numbers and finals no terminal gives a key are refused, never dropped.
TEST(KeyDecoder, ASequenceThatNamesNoPcKeyIsRefused) {
  // A sequence shaped like a key but without a known one gives one refused key, and its final byte
  // goes with it. A byte that cannot belong to the sequence is typed instead: after Esc O the !
  // ends it and comes as a key of its own, while z is taken as an unknown final. The number far
  // too long for an int must not wrap round to a valid key number, and parameters past those that
  // are kept are ignored, not moved into the place of the modifier.
  const BytesCase cases[] = {
      {"an unknown key number", "a\x1b[99~b", {Code('a'), Foreign, Code('b')}},
      {"a key number without its number", "\x1b[~", {Foreign}},
      {"a count before up", "\x1b[2A", {Foreign}},
      {"an unknown final", "\x1b[1;5X", {Foreign}},
      {"an unknown SS3 final", "\x1bO!", {Foreign, Code('!')}},
      {"an unknown SS3 letter", "\x1bOz", {Foreign}},
      {"a back tab with a count", "\x1b[3Z", {Foreign}},
      {"Linux function key past F5", "\x1b[[F", {Foreign}},
      {"Linux function key with the last final byte", "\x1b[[~", {Foreign}},
      {"a parameter after an intermediate", "\x1b[1 5~", {}},
      {"a private marker out of place", "\x1b[1?5~", {Foreign}},
      {"a number beyond every key", "\x1b[99999999999999999999~z", {Foreign, Code('z')}},
      {"shift-arrow of rxvt with a parameter", "\x1b[2a", {Foreign}},
      {"focus with a parameter", "\x1b[1I", {Foreign}},
      {"the Linux keypad 5 with a parameter", "\x1b[2G", {Foreign}},
      {"a key after a malformed one", "\x1b[1?5~\x1b[B", {Foreign, Scan(80)}},
      {"a malformed SS3", "\x1bO?P", {Foreign}},
      {"more parameters than are kept", "\x1b[1;5;3;4;5;6A", {Scan(141)}},
      {"an SS3 modifier past the parameters kept", "\x1bO1;1;1;5A", {Foreign}},
      {"a cursor key whose first parameter is 0", "\x1b[0A", {Foreign}},
      {"a $ first is an intermediate", "\x1b[$y1", {Code('1')}},
      {"a $ after an intermediate is one too", "\x1b[1 $y2", {Code('2')}},
      {"a $ after a sub-parameter is an intermediate", "\x1b[1:2$y3", {Code('3')}},
      {"a key number after a sequence with a sub-parameter", "\x1b[1:2X\x1b[2~",
       {Foreign, Scan(82)}},
  };
  // The dollar sign has two roles. Directly after a single number it is the last byte of rxvt's
  // Shift form, as in Esc [ 2 $. At the start, after another intermediate or after a sub-parameter
  // it is an intermediate itself and y ends the sequence. A sequence with an intermediate gives
  // nothing, not even a refused key, since it is a reply and not a key. The last case shows that a
  // sub-parameter leaves no trace on the next sequence.
  ExpectKeys(cases);
}

// The CSI u forms that a terminal sends when a program left its newer
// keyboard mode on, and xterm's modifyOtherKeys form.
TEST(KeyDecoder, CsiUFormsAreTheKeysTheyNameWithTheirModifiers) {
  // The first number is a code point and the second holds the modifiers: 97;5 is a with Ctrl and
  // gives 1. For Shift, a second code after a colon is taken if it lies within Unicode, so 233:201
  // gives capital E acute, 144. Without it the ASCII keys are shifted as on a US keyboard, 49
  // giving !, and other characters are refused because the layout is unknown. The value 1114112 is
  // the first past Unicode, so 97:1114112;2 falls back to A.
  const BytesCase cases[] = {
      {"enter", "\x1b[13u", {Code(13)}},                {"esc", "\x1b[27u", {Code(27)}},
      {"tab", "\x1b[9u", {Code(9)}},                    {"backspace", "\x1b[127u", {Code(8)}},
      {"shift-tab", "\x1b[9;2u", {Scan(15)}},           {"ctrl-tab", "\x1b[9;5u", {Scan(148)}},
      {"alt-tab", "\x1b[9;3u", {Scan(165)}},            {"ctrl-enter", "\x1b[13;5u", {Code(10)}},
      {"alt-enter", "\x1b[13;3u", {Scan(28)}},          {"shift-enter", "\x1b[13;2u", {Code(13)}},
      {"alt-backspace", "\x1b[127;3u", {Scan(14)}},     {"ctrl-backspace", "\x1b[127;5u", {Code(127)}},
      {"alt-esc", "\x1b[27;3u", {Scan(1)}},             {"a letter", "\x1b[97u", {Code('a')}},
      {"shift and a letter", "\x1b[97;2u", {Code('A')}}, {"ctrl-a", "\x1b[97;5u", {Code(1)}},
      {"ctrl-shift-a", "\x1b[97;6u", {Code(1)}},        {"alt-a", "\x1b[97;3u", {Scan(30)}},
      {"alt-shift-a", "\x1b[97;4u", {Scan(30)}},        {"shift-1", "\x1b[49;2u", {Code('!')}},
      {"shift-1 with its shifted key", "\x1b[49:33;2u", {Code('!')}},
      {"a shifted key beyond Unicode is not taken", "\x1b[97:1114112;2u", {Code('A')}},
      {"the lowest shifted key is taken", "\x1b[97:1;2u", {Code(1)}},
      {"the base layout's key after the shifted one", "\x1b[97:65:97;2u", {Code('A')}},
      {"shift with the shifted key the terminal tells", "\x1b[233:201;2u", {Code(144)}},
      {"shift with a character the layout has not", "\x1b[233;2u", {Foreign}},
      {"ctrl-2", "\x1b[50;5u", {Scan(3)}},              {"ctrl-[", "\x1b[91;5u", {Code(27)}},
      {"ctrl-6", "\x1b[54;5u", {Code(30)}},             {"ctrl-minus", "\x1b[45;5u", {Code(31)}},
      {"ctrl-1 has no code", "\x1b[49;5u", {Foreign}},  {"alt-1", "\x1b[49;3u", {Scan(120)}},
      {"alt-0", "\x1b[48;3u", {Scan(129)}},             {"alt-equals", "\x1b[61;3u", {Scan(131)}},
      {"alt-slash", "\x1b[47;3u", {Scan(53)}},          {"alt-space", "\x1b[32;3u", {Code(' ')}},
      {"e acute", "\x1b[233u", {Code(130)}},            {"ctrl-e acute", "\x1b[233;5u", {Foreign}},
      {"super-a", "\x1b[97;9u", {Foreign}},             {"caps lock is no modifier", "\x1b[97;65u", {Code('a')}},
      {"keypad 0", "\x1b[57399u", {Code('0')}},         {"keypad 9", "\x1b[57408u", {Code('9')}},
      {"keypad minus", "\x1b[57412u", {Code('-')}},     {"keypad enter", "\x1b[57414u", {Code(13)}},
      {"keypad comma", "\x1b[57416u", {Code(',')}},     {"keypad left", "\x1b[57417u", {Scan(75)}},
      {"ctrl-keypad left", "\x1b[57417;5u", {Scan(115)}}, {"keypad 5", "\x1b[57427u", {Scan(76)}},
      {"past the keypad", "\x1b[57428u", {Foreign}},
      {"shift alone", "\x1b[57441;2u", {}},              {"right meta alone", "\x1b[57452u", {}},
      {"a key let go", "\x1b[97;1:3u", {}},              {"a key held down", "\x1b[97;1:2u", {Code('a')}},
      {"no code", "\x1b[u", {Foreign}},                  {"beyond Unicode", "\x1b[1114112u", {Foreign}},
      {"xterm's ctrl-enter", "\x1b[27;5;13~", {Code(10)}},
      {"xterm's shift-tab", "\x1b[27;2;9~", {Scan(15)}},
      {"xterm's alt-a", "\x1b[27;3;97~", {Scan(30)}},
      {"xterm's form without its code", "\x1b[27;5~", {Foreign}},
  };
  // A sub-parameter after the modifiers tells the event: 3, a key let go, gives nothing, or every
  // key would count twice, while 2, a key held down, repeats the key. Keypad keys have codes of
  // their own from 57399 on, so 57408 is nine further and gives 9. A modifier pressed alone gives
  // no key at all, unlike an unknown code, which is refused.
  ExpectKeys(cases);
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  // Each entry pairs a byte sequence with a key and, if given, a modifier. The entries are chosen
  // to collide with the common forms: Esc O w would be the keypad's 7, Esc [ 1 ~ would be Home and
  // Esc A would be Alt+A.
  KeyDecoder decoder(TextDecoding::Utf8(), {{"\x1bOw", PcKey::Home},
                                            {"\x1b[1~", PcKey::End},
                                            {"\x1b" "A", PcKey::Up},
                                            {"\x1b[Z", PcKey::Tab, modifier::Shift},
                                            {"\x1b?w", PcKey::F1}});
  // A match in the terminal's table wins, but an Esc in front still adds Alt, so Esc and the up
  // entry give 152. Esc ? opens no sequence and its entry has more than one byte after Esc, so it
  // is not waited for: Esc ? is settled as Alt+slash and w is typed. Sequences the table lacks
  // still go by the common forms.
  const BytesCase cases[] = {
      {"a keypad corner", "\x1bOw", {Scan(71)}},
      {"a common sequence the terminal uses otherwise", "\x1b[1~", {Scan(79)}},
      {"Esc and a letter the terminal sends for a key", "\x1b" "A", {Scan(72)}},
      {"a key with its modifier", "\x1b[Z", {Scan(15)}},
      {"Alt with the terminal's key", "\x1b\x1b" "A", {Scan(152)}},
      {"Alt with the terminal's SS3 key", "\x1b\x1bOw", {Scan(151)}},
      {"a form that is no sequence is Alt and a character", "\x1b?w", {Scan(53), Code('w')}},
      {"the common ones still", "\x1b[4~\x1b[H", {Scan(79), Scan(71)}},
  };
  ExpectKeys(cases, decoder);

  // Sixteen bytes of a sequence are kept to compare; a longer one is none
  // of the terminal's and is read by the common forms (Esc [ 1 ~ is Home).
  const std::string sixteen = "\x1b[1;1;1;1;1;1;1~";
  // Esc [ is two bytes, the parameters are thirteen or fourteen and the tilde is one, which makes
  // sixteen and seventeen.
  const std::string seventeen = "\x1b[1;1;1;1;1;1;11~";
  // By the common forms both sequences are Home, 71, because their first parameter is 1. So 59 for
  // the first shows that the table was used, and 71 for the second, instead of F2's 60, shows that
  // it was not.
  KeyDecoder longOnes(TextDecoding::Utf8(), {{sixteen, PcKey::F1}, {seventeen, PcKey::F2}});
  const BytesCase lengths[] = {
      {"a sequence of sixteen bytes", sixteen, {Scan(59)}},
      {"a sequence of seventeen bytes", seventeen, {Scan(71)}},
  };
  ExpectKeys(lengths, longOnes);
}

// Esc and whatever follows within the escape delay is Alt and that key.
TEST(KeyDecoder, EscAndAKeyAtOnceIsAltAndThatKey) {
  // Alt goes by the key and not by the character on it, so Shift and Ctrl make no difference: !
  // gives 120 like 1, and byte 01 gives 30 like a. Esc and a byte that is no text make one refused
  // key between them, and the next character is read without Alt. Two Escs are Alt+Esc unless a
  // sequence follows; before an ordinary letter they are settled as Scan(1) and the letter is
  // plain.
  const BytesCase cases[] = {
      {"Alt+Q", "\x1bq", {Scan(16)}},          {"Alt+Q, capital", "\x1bQ", {Scan(16)}},
      {"Alt+P", "\x1bp", {Scan(25)}},          {"Alt+A", "\x1b" "a", {Scan(30)}},
      {"Alt+L", "\x1bL", {Scan(38)}},          {"Alt+Z", "\x1bz", {Scan(44)}},
      {"Alt+N", "\x1bn", {Scan(49)}},          {"Alt+M", "\x1bm", {Scan(50)}},
      {"Alt+X amid text", "12\x1bx3", {Code('1'), Code('2'), Scan(45), Code('3')}},
      {"Alt+1", "\x1b" "1", {Scan(120)}},      {"Alt+9", "\x1b" "9", {Scan(128)}},
      {"Alt+minus", "\x1b-", {Scan(130)}},     {"Alt+=", "\x1b=", {Scan(131)}},
      {"Alt+semicolon", "\x1b;", {Scan(39)}},  {"Alt+quote", "\x1b'", {Scan(40)}},
      {"Alt+backquote", "\x1b`", {Scan(41)}},  {"Alt+backslash", "\x1b\\", {Scan(43)}},
      {"Alt+comma", "\x1b,", {Scan(51)}},      {"Alt+point", "\x1b.", {Scan(52)}},
      {"Alt+slash", "\x1b/", {Scan(53)}},      {"Alt+Shift+1 as Alt+1", "\x1b!", {Scan(120)}},
      {"Alt+Shift+[ as Alt+[", "\x1b{", {Scan(26)}},
      {"Alt+Enter", "\x1b\r", {Scan(28)}},     {"Alt+Backspace", "\x1b\x7f", {Scan(14)}},
      {"Alt+Backspace as BS", "\x1b\b", {Scan(14)}},
      {"Alt+Tab", "\x1b\t", {Scan(165)}},      {"Alt+Space", "\x1b ", {Code(' ')}},
      {"Alt+Ctrl+A as Alt+A", "\x1b\x01", {Scan(30)}},
      {"Alt+Ctrl+2 as Alt+2", std::string_view("\x1b\0", 2), {Scan(121)}},
      {"Alt+e acute has no code", "\x1b\xc3\xa9" "1", {Foreign, Code('1')}},
      {"Alt and a byte that is no text", "\x1b\xff" "2", {Foreign, Code('2')}},
      {"Alt and a byte that is no text, then a character", "\x1b\xff\xc3\xa9", {Foreign, Code(130)}},
      {"Alt+Esc", "\x1b\x1b", {Scan(1)}},
      {"Alt+Esc, then Esc", "\x1b\x1b\x1b", {Scan(1), Code(27)}},
      {"Alt+Esc, then a letter", "\x1b\x1bx", {Scan(1), Code('x')}},
      {"Alt+Esc, then a character", "\x1b\x1b\xc3\xa9", {Scan(1), Code(130)}},
      {"Esc cancelled", "\x1b\x18" "7", {Code('7')}},
  };
  ExpectKeys(cases);
  // The first e9 goes with the Esc and is refused whole, and the second is an ordinary 130, so the
  // Alt does not last beyond one character.
  const BytesCase latin1[] = {
      {"Alt+e acute in Latin-1 has no code either", "\x1b\xe9\xe9", {Foreign, Code(130)}}};
  ExpectKeys(latin1, KeyDecoder(TextDecoding::SingleByte(Latin1())));
  // Asks the character table directly, without the decoder, so that each letter is covered and not
  // just those above. A letter whose Alt form was missing would fail Extended(), since the
  // two-code keys have 0 as their code.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    SCOPED_TRACE(letter);
    KeyPress small = PcCharacterPress(static_cast<unsigned char>(letter), modifier::Alt);
    EXPECT_TRUE(small.Extended());
    EXPECT_EQ(small, PcCharacterPress(static_cast<unsigned char>(letter - 'a' + 'A'), modifier::Alt));
  }
}

// Replies a terminal sends (asked by this program or one before it) are
// read whole and silently, however they are split; an introducer alone is
// the Alt key it also is.
TEST(KeyDecoder, ControlStringsGiveNothingWhetherWholeSplitOrCancelled) {
  // BEL ends an OSC but is part of the body of the other strings, so in the DCS case the b behind
  // it is swallowed too. CAN and SUB cancel at once and give no key. An Esc inside a string is
  // held until its next byte: a backslash ends the string, anything else drops the string and
  // starts anew, so Esc [ A comes out as the up key. If the lead byte c2 were still remembered
  // after BEL, the 9c that opens the next string would end it, and x and BEL would be typed.
  const BytesCase cases[] = {
      {"a colour reply", "\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"a colour reply ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {}},
      {"a title", "\x1b]0;title\x07", {}},
      {"a DCS reply", "\x1bP1$r0m\x1b\\", {}},
      {"a DCS reply amid text", "1\x1bP1$r0m\x1b\\" "0", {Code('1'), Code('0')}},
      {"APC", "\x1b_Gi=1;OK\x1b\\x", {Code('x')}},
      {"PM", "\x1b^private\x1b\\x", {Code('x')}},
      {"SOS", "\x1bXstart of string\x1b\\x", {Code('x')}},
      {"BEL ends no DCS", "\x1bPa\x07" "b\x1b\\c", {Code('c')}},
      {"control codes inside a string", "\x1b]2;a\r\x7f\x01\x1b\\d", {Code('d')}},
      {"characters beyond ASCII inside a string", "\x1b]2;é中\x1b\\e", {Code('e')}},
      {"an OSC cancelled by CAN", "\x1b]0;title\x18" "ab", {Code('a'), Code('b')}},
      {"a DCS cancelled by SUB", "\x1bPq#0\x1a" "c", {Code('c')}},
      {"a string cancelled after its Esc", "\x1b]0;t\x1b\x18" "d", {Code('d')}},
      {"a string cancelled by SUB after its Esc", "\x1bPq\x1b\x1a" "e", {Code('e')}},
      {"an escape sequence ends a string", "\x1b]0;t\x1b[A", {Scan(72)}},
      {"Esc Esc inside a string", "\x1b]0;t\x1b\x1b[B", {Scan(160)}},
      {"strings back to back", "\x1b]0;a\x07\x1bPb\x1b\\\x1b_c\x1b\\" "1", {Code('1')}},
      {"an OSC straight after Esc", "\x1b]\x07" "2", {Code('2')}},
      // U+009C ends a string only as the bytes c2 9c of one string.
      {"a string ended by BEL after a lead byte c2, then one that starts with 9c",
       "\x1b]0;\xc2\x07\x1b]\x9cx\x07" "3", {Code('3')}},
  };
  ExpectKeys(cases);
  ExpectTheSameKeysHoweverSplit(cases);
  // The same holds in the C locale because no case here relies on c2 9c as an end. There the bytes
  // of a string's characters have no meaning and are passed over one by one.
  ExpectKeys(cases, KeyDecoder(TextDecoding::SingleByte({})));
}

// A reply is never typed, however long it runs or however slowly it
// comes; but a string that never ends gives the keyboard back at the first
// pause once it is past its bound, or after the string silence.
TEST(KeyDecoder, AStringThatNeverEndsIsGivenUpAtItsBoundOrItsSilence) {
  // The bound is counted in bytes after the introducer, so the Esc ] in front of this body does
  // not use any of it up.
  std::string body(SequenceLimit, 'x');
  std::string atTheBound = "\x1b]" + body + "\x07" + "1";
  // Two bytes over the bound and no end. Passing the bound does not by itself make the rest typed
  // text; the string goes on swallowing until its end, a cancel or a pause.
  std::string pastTheBound = "\x1b]" + body + "yz";
  // The count has to start afresh for each sequence or string: if the long reply's bytes were
  // still counted, the body behind it would pass the bound.
  std::string afterALongReply = "\x1b[?1;2;3;4;5;6;7;8;9;10c" + atTheBound;
  // The final byte counts too: one digit less than the bound and the tilde fill it exactly, and
  // the whole is one refused key. With one digit more the sequence is given up when the tilde
  // arrives, so the tilde is typed. A sequence thus ends at its bound, where a string waits for a
  // pause.
  std::string sequenceAtTheBound = "\x1b[" + std::string(SequenceLimit - 1, '1') + "~";
  std::string sequencePastTheBound = "\x1b[" + std::string(SequenceLimit, '1') + "~";
  std::string endedPastTheBound = pastTheBound + "\x07" + "1";
  std::string stPastTheBound = pastTheBound + "\x1b\\" + "2";
  std::string cancelledPastTheBound = pastTheBound + "\x18" + "3";
  // The views in this table point into the strings above, which therefore have to stay alive and
  // unchanged until the table has been run.
  const BytesCase cases[] = {
      {"a body as long as the bound", atTheBound, {Code('1')}},
      {"a body past the bound", pastTheBound, {}},
      {"a body past the bound, ended", endedPastTheBound, {Code('1')}},
      {"a body past the bound, ended by ST", stPastTheBound, {Code('2')}},
      {"a body past the bound, cancelled", cancelledPastTheBound, {Code('3')}},
      {"a body as long as the bound, after a long reply", afterALongReply, {Code('1')}},
      {"a sequence as long as the bound", sequenceAtTheBound, {Foreign}},
      {"a sequence past the bound", sequencePastTheBound, {Foreign, Code('~')}},
      {"a string with no end", "\x1bPq#0;2;0;0;0", {}},
  };
  ExpectKeys(cases);

  // A string begun waits for the string silence, not the escape delay, since a slow reply must not
  // spill into the input. Exactly at the limit the wait is over, and the rest is typed, BEL
  // included as 7. An Esc held inside the string is dropped with it and does not become an Esc
  // key. Past the bound the wait shrinks to the escape delay: after bytes at delay - 1, the 3 at
  // twice the delay comes delay + 1 later and is typed.
  const TimingCase timing[] = {
      {"the rest of a string held back past the escape delay",
       {{0, "\x1b]0;ti"}, {DefaultEscapeDelay, "tle\x07"}, {DefaultEscapeDelay + 1, "1"}}, Later,
       {Code('1')}},
      {"the rest of a string held back until just before its silence",
       {{0, "\x1b]0;ti"}, {StringSilenceLimit - 1, "tle\x07"}}, Later, {}},
      {"the rest of a string after its silence is typed",
       {{0, "\x1b]0;ti"}, {StringSilenceLimit, "tle\x07"}}, Later,
       {Code('t'), Code('l'), Code('e'), Code(7)}},
      {"an 8-bit string waits as long",
       {{0, "\xc2\x9d" "0;t"}, {StringSilenceLimit - 1, "\xc2\x9c" "1"}}, Later, {Code('1')}},
      {"a string whose ST is split past the escape delay",
       {{0, "\x1b]0;t\x1b"}, {DefaultEscapeDelay, "\\1"}}, Later, {Code('1')}},
      {"a string whose Esc is the last byte before its silence",
       {{0, "\x1b]0;t\x1b"}, {StringSilenceLimit, "\\1"}}, Later, {Code('\\'), Code('1')}},
      {"past the bound, a pause of the escape delay ends it",
       {{0, pastTheBound}, {DefaultEscapeDelay, "12"}}, Later, {Code('1'), Code('2')}},
      {"past the bound, bytes within the delay are the string's",
       {{0, pastTheBound}, {DefaultEscapeDelay - 1, "12"}, {2 * DefaultEscapeDelay, "3"}}, Later,
       {Code('3')}},
  };
  ExpectTimedKeys(timing);
  // The wait is the longer of the two limits. The rest arrives exactly at the string silence,
  // which would end the string under the default delay, but here the escape delay still has one
  // tick to run.
  const TimingCase longDelay[] = {
      {"an escape delay longer than the silence is the string's wait",
       {{0, "\x1b]0;t"}, {StringSilenceLimit, "itle\x07" "1"}}, Later, {Code('1')}},
  };
  ExpectTimedKeys(longDelay,
                  KeyDecoder(TextDecoding::Utf8(), {}, StringSilenceLimit + 1));
}

// What waits for more is settled when nothing more comes within the
// escape delay: Esc, or an introducer, on its own is its key.
TEST(KeyDecoder, IntroducersAloneAreTheirAltKeys) {
  // An introducer with nothing behind it can only be settled by the clock, and then it is Alt with
  // the key that bears the character: _ is on the minus key, 130, and ^ on the 6 key, 125. Once a
  // parameter has come it is no longer a single key press and is refused. A reply marked by ? or a
  // mouse report is dropped silently even when cut short, since neither was ever a key.
  const BytesCase cases[] = {
      {"Esc", "\x1b", {Code(27)}},              {"Esc [", "\x1b[", {Scan(26)}},
      {"Esc O", "\x1bO", {Scan(24)}},           {"Esc P", "\x1bP", {Scan(25)}},
      {"Esc ]", "\x1b]", {Scan(27)}},           {"Esc X", "\x1bX", {Scan(45)}},
      {"Esc _ as Alt+minus", "\x1b_", {Scan(130)}}, {"Esc ^ as Alt+6", "\x1b^", {Scan(125)}},
      {"Esc Esc [", "\x1b\x1b[", {Scan(26)}},
      {"Esc [ and a parameter is cut short", "\x1b[1", {Foreign}},
      {"Esc O and a modifier is cut short", "\x1bO5", {Foreign}},
      {"Esc [ [ is cut short", "\x1b[[", {Foreign}},
      {"a reply cut short goes", "\x1b[?1;2", {}},
      {"a mouse report cut short goes", "\x1b[M !", {}},
  };
  ExpectKeys(cases);
}

TEST(KeyDecoder, ReportsAndRepliesGiveNothing) {
  // After Esc [ M three values follow, each one byte or, in mode 1005, a lead byte with its
  // continuation byte. In e0 c2 9b ! the middle value is c2 9b, so the 7 behind is a key; in space
  // c2 7f the c2 stands alone, so the ! is already outside. A control code cannot be a value: it
  // ends the report and acts, which keeps Enter from being lost, and a lead byte held at that
  // moment must not reach the next report.
  const BytesCase cases[] = {
      {"a click, as a value's text", "\x1b[M 1.", {}},
      {"a click on the main menu's columns", "\x1b[M 5!\x1b[M#5!", {}},
      {"a report amid text", "a\x1b[M`!!b", {Code('a'), Code('b')}},
      {"a report's bytes above 127", "\x1b[M\xe0\xe1\xe2" "7", {Code('7')}},
      {"X10 values C2 and 9B read as one of mode 1005", "\x1b[M\xe0\xc2\x9b" "!7", {Code('7')}},
      {"mode 1005, column 96", "\x1b[M \xc2\x80!", {}},
      {"a lead byte before DEL is a value of its own", "\x1b[M \xc2\x7f!", {Code('!')}},
      {"mode 1005, every value two bytes", "\x1b[M\xc2\x80\xc2\x81\xdf\xbfx", {Code('x')}},
      {"X10 with a last value that looks like a lead byte", "\x1b[M !\xc3x", {Code('x')}},
      {"X10 with a middle value that looks like a lead byte", "\x1b[M \xc3!x", {Code('x')}},
      {"a report cut short by Enter", "\x1b[M 1\r", {Code(13)}},
      {"a 1005 report cut short after a lead byte", "\x1b[M \xc2\r", {Code(13)}},
      {"a report after one cut short after a lead byte", "\x1b[M \xc2\r\x1b[Mabcx",
       {Code(13), Code('x')}},
      {"a report cut short by a key", "\x1b[M \x1b[A", {Scan(72)}},
      {"a report cancelled", "\x1b[M \x18" "5", {Code('5')}},
      {"a parameter first: no X10 report", "\x1b[2M5", {Code('5')}},
      {"SGR mouse reports", "\x1b[<0;12;5M\x1b[<0;12;5m6", {Code('6')}},
      {"rxvt's mouse report", "\x1b[32;12;5M7", {Code('7')}},
      {"focus in and out", "\x1b[I\x1b[O8", {Code('8')}},
      {"a cursor position report", "\x1b[12;40R9", {Code('9')}},
      {"device attributes", "\x1b[?62;22c\x1b[>41;354;0c0", {Code('0')}},
      {"a mode's state", "\x1b[?2004;2$y\x1b[4;2$y1", {Code('1')}},
      {"a status answer", "\x1b[0n2", {Code('2')}},
      {"the keyboard mode's flags", "\x1b[?1u3", {Code('3')}},
      {"a paste's end outside a paste", "\x1b[201~4", {Code('4')}},
      {"the terminal's parameters", "\x1b[2;1;1;112;112;1;0x5", {Code('5')}},
      {"the window's size", "\x1b[8;25;80t6", {Code('6')}},
      {"a highlight tracking report", "\x1b[1;2;3;4;5;6T7", {Code('7')}},
      {"a private reply with one parameter and an intermediate", "\x1b[?1$y8", {Code('8')}},
      {"a key after a reply with an intermediate", "\x1b[4;2$y\x1b[A", {Scan(72)}},
  };
  ExpectKeys(cases);
  // Split reads matter most for the values above: when c2 or c3 ends a read, the decoder has to
  // wait for the next byte to know whether it is a value of its own.
  ExpectTheSameKeysHoweverSplit(cases);
}

// Inside a sequence a C0 control acts on its own, CAN and SUB cancel, Esc
// cuts it short and starts anew, DEL is ignored.
TEST(KeyDecoder, ControlsInsideASequence) {
  // A control's key comes at once, before the key of the sequence around it: "\x1b[1\r;5A" gives
  // 13 and then 141. An Esc that cuts a sequence short makes one refused key if it looked like a
  // key, and nothing if ? had marked it as a reply. A character that breaks a sequence is still
  // read whole, so c3 a9 gives 130 after the refusal.
  const BytesCase cases[] = {
      {"a line end inside", "\x1b[1\r;5A", {Code(13), Scan(141)}},
      {"control-A inside", "\x1b[\x01" "A", {Code(1), Scan(72)}},
      {"the last C0 control inside", "\x1b[\x1f" "A", {Code(31), Scan(72)}},
      {"a control inside SS3", "\x1bO\tP", {Code(9), Scan(59)}},
      {"CAN cancels", "\x1b[12\x18" "AB", {Code('A'), Code('B')}},
      {"SUB cancels", "\x1b[1;5\x1a" "C", {Code('C')}},
      {"CAN cancels SS3", "\x1bO\x18P", {Code('P')}},
      {"CAN cancels a Linux function key", "\x1b[[\x18" "A", {Code('A')}},
      {"Esc cuts it short", "\x1b[1\x1b[B", {Foreign, Scan(80)}},
      {"Esc cuts a reply short silently", "\x1b[?1\x1b[B", {Scan(80)}},
      {"DEL is ignored", "\x1b[1\x7f~", {Scan(71)}},
      {"a character breaks it", "\x1b[1\xc3\xa9", {Foreign, Code(130)}},
      {"an intermediate breaks SS3", "\x1bO P", {Foreign, Code(' '), Code('P')}},
      {"a control inside a Linux function key", "\x1b[[\x01", {Code(1), Foreign}},
      {"a Linux function key broken by a character", "\x1b[[\xc3\xa9", {Foreign, Code(130)}},
  };
  ExpectKeys(cases);
}

// A paste is typed text: its characters come marked, and its controls
// (Enter among them) as refused keys; keys after it count again.
TEST(KeyDecoder, ABracketedPasteGivesItsCharactersAndRefusesItsControls) {
  // Inside a paste only the end marker has a meaning. Its first bytes are held back, and when the
  // next one does not fit they are released as text: Esc as a refused key, then [ and the digits.
  // A pasted key sequence therefore comes as characters and cannot move the cursor, and a pasted
  // line end cannot act as Enter. A second start marker does not nest, so the first end marker
  // closes the paste. The NUL case counts 6 + 1 + 6 bytes, which is its length of 13.
  const BytesCase cases[] = {
      {"digits and line ends", "\x1b[200~12\rb34\r\x1b[201~",
       {Pasted('1'), Pasted('2'), PastedForeign, Pasted('b'), Pasted('3'), Pasted('4'),
        PastedForeign}},
      {"Enter after the paste acts", "\x1b[200~5\x1b[201~\r", {Pasted('5'), Code(13)}},
      {"Esc, Tab and Backspace inside", "\x1b[200~\x1b\t\x7f" "a\x1b[201~",
       {PastedForeign, PastedForeign, PastedForeign, Pasted('a')}},
      {"a key's sequence inside is text", "\x1b[200~\x1b[A\x1b[201~",
       {PastedForeign, Pasted('['), Pasted('A')}},
      {"most of the end marker inside is text", "\x1b[200~\x1b[201x\x1b[201~",
       {PastedForeign, Pasted('['), Pasted('2'), Pasted('0'), Pasted('1'), Pasted('x')}},
      {"a start inside is text", "\x1b[200~\x1b[200~\x1b[201~",
       {PastedForeign, Pasted('['), Pasted('2'), Pasted('0'), Pasted('0'), Pasted('~')}},
      {"characters beyond ASCII", "\x1b[200~é²€\x1b[201~",
       {Pasted(130), Pasted(253), PastedForeign}},
      {"a character cut short", "\x1b[200~\xc3" "a\x1b[201~", {PastedForeign, Pasted('a')}},
      {"an 8-bit CSI inside is refused", "\x1b[200~\xc2\x9b" "A\x1b[201~",
       {PastedForeign, Pasted('A')}},
      {"NUL inside", std::string_view("\x1b[200~\0\x1b[201~", 13), {PastedForeign}},
      {"an empty paste", "\x1b[200~\x1b[201~x", {Code('x')}},
      {"Alt before a paste", "\x1b\x1b[200~y\x1b[201~", {Pasted('y')}},
  };
  ExpectKeys(cases);
  ExpectTheSameKeysHoweverSplit(cases);
  // In Latin-1 the byte 9b is a C1 control, so it is refused like other controls but still carries
  // the pasted mark.
  const BytesCase latin1[] = {{"a Latin-1 paste", "\x1b[200~\xe9\x9b\x1b[201~",
                               {Pasted(130), PastedForeign}}};
  ExpectKeys(latin1, KeyDecoder(TextDecoding::SingleByte(Latin1())));
}

// No byte, and no start of a sequence or a character, may swallow the
// line end behind it, unless it opens a control string: Enter comes (with
// Alt after a lone Esc), whatever is settled after it.
TEST(KeyDecoder, EveryByteAfterEveryStartLeavesTheEnterBehindIt) {
  // Counts Alt+Enter, scan code 28, along with plain Enter, because a lone Esc just before the
  // Enter turns it into that key.
  auto enters = [](const std::vector<KeyPress>& keys) {
    return std::count_if(keys.begin(), keys.end(), [](const KeyPress& press) {
      return press == Code(13) || press == Scan(28);
    });
  };
  // Each start leaves the decoder in a different waiting state: an introducer, a parameter, a
  // reply, a mouse report with one or two values still to come, or a character short of one or
  // more bytes.
  for (std::string_view start : {"", "\x1b", "\x1b\x1b", "\x1b[", "\x1b[1", "\x1b[?", "\x1b[[",
                                 "\x1bO", "\x1bO5", "\x1b[M", "\x1b[M!!", "\x1b[M!\xc2",
                                 "\xc2\x9b", "\xc3", "\xe2", "\xe2\x82", "\xf0\x9f\x98"}) {
    for (int byte = 0; byte < 256; ++byte) {
      bool afterEsc = start == "\x1b" || start == "\x1b\x1b";
      // The five bytes that open a control string after Esc, or after two. The view's length
      // leaves out the literal's closing NUL, so byte 0 is not skipped.
      if (afterEsc && std::string_view("]PX^_").find(static_cast<char>(byte)) != std::string_view::npos) {
        continue;  // a control string, whose body the Enter is
      }
      std::string bytes(start);
      bytes += static_cast<char>(byte);
      // Decoded without the Enter first, because the byte under test may be an Enter itself. For
      // start Esc and byte 13 there is one already, Alt+Enter, and the added one has to make it
      // two; asking for exactly one would fail there.
      std::vector<KeyPress> without = DecodeAtOnce(bytes);
      bytes += '\r';
      std::vector<KeyPress> keys = DecodeAtOnce(bytes);
      EXPECT_EQ(enters(keys), enters(without) + 1)
          << "byte " << byte << " after start of " << start.size() << ": " << Describe(keys);
    }
  }
}

TEST(KeyDecoder, WhatWaitsForMoreIsSettledByTheEscapeDelay) {
  constexpr KeyTime delay = DefaultEscapeDelay;
  // The wait ends exactly at the delay: a byte at delay - 1 still joins what came before, and one
  // at the delay finds it settled. It is measured from the latest byte, so the four reads 90 ms
  // apart need only have short gaps, not a short total. A character cut in two by a long pause
  // gives two refused keys, because its second byte then stands alone. Two Escs a full delay apart
  // are two Esc keys and not Alt+Esc.
  const TimingCase cases[] = {
      {"a lone Esc is not yet Esc", {{0, "\x1b"}}, delay - 1, {}},
      {"a lone Esc is Esc after the delay", {{0, "\x1b"}}, delay, {Code(27)}},
      {"Esc then a letter within it", {{0, "\x1b"}, {delay - 1, "x"}}, Later, {Scan(45)}},
      {"Esc then a letter after it", {{0, "\x1b"}, {delay, "x"}}, Later, {Code(27), Code('x')}},
      {"an up key split 30 ms apart", {{0, "\x1b"}, {30, "[A"}}, Later, {Scan(72)}},
      {"an up key split just within", {{0, "\x1b"}, {delay - 1, "[A"}}, Later, {Scan(72)}},
      {"an up key split past it", {{0, "\x1b"}, {delay, "[A"}}, Later,
       {Code(27), Code('['), Code('A')}},
      {"a sequence in many reads", {{0, "\x1b"}, {90, "["}, {180, "1"}, {270, "~"}}, Later,
       {Scan(71)}},
      {"a sequence cut short", {{0, "\x1b[1"}, {delay, "~"}}, Later, {Foreign, Code('~')}},
      {"Esc [ alone is Alt+[", {{0, "\x1b["}, {delay, "6"}}, Later, {Scan(26), Code('6')}},
      {"a superscript two split 30 ms apart", {{0, "\xc2"}, {30, "\xb2"}}, Later, {Code(253)}},
      {"a superscript two split past the delay", {{0, "\xc2"}, {delay, "\xb2" "7"}}, Later,
       {Foreign, Foreign, Code('7')}},
      {"a colour reply split 30 ms apart", {{0, "\x1b]11;rgb:00"}, {30, "00/0000/0000\x07"}},
       Later, {}},
      {"a mouse report in two reads", {{0, "\x1b[M "}, {2, "1."}}, Later, {}},
      {"a mouse report cut short", {{0, "\x1b[M "}, {delay, "1."}}, Later,
       {Code('1'), Code('.')}},
      {"two Escs", {{0, "\x1b"}, {delay, "\x1b"}}, 2 * delay, {Code(27), Code(27)}},
  };
  ExpectTimedKeys(cases);
}

// ESCDELAY asks for another delay: what holds under the default with 30 ms
// gaps breaks with 25.
TEST(KeyDecoder, TheEscapeDelayIsTheOneTheDecoderWasGiven) {
  // The delay is an argument of the decoder and travels with each copy the helper makes, so every
  // case below runs with 25.
  KeyDecoder quick(TextDecoding::Utf8(), {}, 25);
  EXPECT_EQ(quick.EscapeDelay(), 25);
  // A gap of 24 is within the delay and one of 30 is past it. The same delay governs the bytes of
  // a character, so the superscript two that holds together under the default falls apart here
  // into two refused bytes.
  const TimingCase cases[] = {
      {"an up key split 24 ms apart", {{0, "\x1b"}, {24, "[A"}}, Later, {Scan(72)}},
      {"an up key split 30 ms apart", {{0, "\x1b"}, {30, "[A"}}, Later,
       {Code(27), Code('['), Code('A')}},
      {"a superscript two split 30 ms apart", {{0, "\xc2"}, {30, "\xb2"}}, Later,
       {Foreign, Foreign}},
      {"Esc settled at 25 ms", {{0, "\x1b"}}, 25, {Code(27)}},
  };
  ExpectTimedKeys(cases, quick);
}

TEST(KeyDecoder, AnEscapeDelayFromTheEnvironmentIsWholeMilliseconds) {
  struct DelayCase {
    const char* value;
    KeyTime delay;
  };
  // The value has to be digits alone; a sign, a blank, a unit or a fraction makes the whole value
  // invalid and leaves the default. Valid numbers are clamped to 1 through 10000, so 0 becomes 1
  // and a number too long for any integer becomes 10000 without overflowing. A leading zero does
  // not mean octal: 010 is ten, not eight. A null pointer is what std::getenv gives for a variable
  // that is not set.
  const DelayCase cases[] = {
      {nullptr, DefaultEscapeDelay}, {"", DefaultEscapeDelay},     {"250", 250},
      {"1", 1},                      {"0", 1},                     {"010", 10},
      {"10000", 10000},              {"10001", 10000},
      {"99999999999999999999999", 10000},
      {"-5", DefaultEscapeDelay},    {"+5", DefaultEscapeDelay},   {"25ms", DefaultEscapeDelay},
      {" 25", DefaultEscapeDelay},   {"2.5", DefaultEscapeDelay},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    EXPECT_EQ(EscapeDelayOf(c.value), c.delay);
  }
}

TEST(KeyDecoder, APasteEndsAtItsMarkerOrAfterASilence) {
  // The paste's silence is counted from the latest read, so gaps of 500 and 490 keep it open
  // although they add up to 990. When the silence runs out, the next Enter is a typed 13 and not a
  // refused pasted key. Part of an end marker waits only for the escape delay and is then released
  // as pasted text, while the paste itself goes on: the 1 that follows is still marked.
  const TimingCase cases[] = {
      {"a paste over many reads", {{0, "\x1b[200~1"}, {500, "\r2"}, {990, "\x1b[201~\r"}}, Later,
       {Pasted('1'), PastedForeign, Pasted('2'), Code(13)}},
      {"a paste whose end never comes",
       {{0, "\x1b[200~1"}, {PasteSilenceLimit, "\r"}}, Later, {Pasted('1'), Code(13)}},
      {"an end marker cut short is pasted text",
       {{0, "\x1b[200~\x1b[20"}, {DefaultEscapeDelay, "1\x1b[201~\r"}}, Later,
       {PastedForeign, Pasted('['), Pasted('2'), Pasted('0'), Pasted('1'), Code(13)}},
      {"an end marker split", {{0, "\x1b[200~a\x1b[2"}, {50, "01~b"}}, Later,
       {Pasted('a'), Code('b')}},
      {"an end marker cut short, then the paste's silence",
       {{0, "\x1b[200~\x1b[2"}, {PasteSilenceLimit, "x"}}, Later,
       {PastedForeign, Pasted('['), Pasted('2'), Code('x')}},
  };
  ExpectTimedKeys(cases);
}

TEST(KeyDecoder, TellsWhenWhatItHoldsBackIsDue) {
  // One decoder serves the whole test, so each step relies on the state the one before left. The
  // deadline tells a caller how long it may wait for input before it has to call Expire; an empty
  // one means that nothing is pending.
  KeyDecoder decoder;
  std::vector<KeyPress> keys;
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("ab", 5, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("\x1b", 10, keys);
  EXPECT_EQ(decoder.Deadline(), 10 + DefaultEscapeDelay);
  decoder.Feed("[", 20, keys);
  EXPECT_EQ(decoder.Deadline(), 20 + DefaultEscapeDelay) << "each byte gives the next one its time";
  // One tick before the deadline Expire must change nothing. The sequence has to survive it, since
  // the B fed next completes the down key.
  decoder.Expire(20 + DefaultEscapeDelay - 1, keys);
  EXPECT_EQ(Describe(keys), Describe({Code('a'), Code('b')}));
  decoder.Feed("B", 30, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(Describe(keys), Describe({Code('a'), Code('b'), Scan(80)}));
  // The marker is complete and no byte is held back, yet there is a deadline: an open paste has to
  // end by itself if its end marker never comes.
  decoder.Feed("\x1b[200~", 40, keys);
  EXPECT_EQ(decoder.Deadline(), 40 + PasteSilenceLimit) << "a paste's silence";
  // Two waits are running now, the paste's silence and the one for the marker; the deadline has to
  // be the nearer, or the held bytes would come out late.
  decoder.Feed("\x1b[2", 50, keys);
  EXPECT_EQ(decoder.Deadline(), 50 + DefaultEscapeDelay) << "part of its end marker";
  decoder.Feed("01~", 60, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("\x1b]", 70, keys);
  EXPECT_EQ(decoder.Deadline(), 70 + DefaultEscapeDelay) << "an introducer alone";
  // The first byte of the body decides it: Esc ] can no longer be Alt+], so the short wait for a
  // key gives way to the longer one for a string.
  decoder.Feed("0", 80, keys);
  EXPECT_EQ(decoder.Deadline(), 80 + StringSilenceLimit) << "a string begun";
  decoder.Feed("\x1b", 90, keys);
  EXPECT_EQ(decoder.Deadline(), 90 + StringSilenceLimit) << "a string's Esc";
  decoder.Feed("\\", 95, keys);
  EXPECT_EQ(decoder.Deadline(), std::nullopt) << "a string ended";
  // One byte more than the bound is the least that passes it. With exactly SequenceLimit bytes the
  // deadline would still be the string's silence.
  decoder.Feed("\x1b]" + std::string(SequenceLimit + 1, 'x'), 100, keys);
  EXPECT_EQ(decoder.Deadline(), 100 + DefaultEscapeDelay) << "a string past its bound";
  decoder.Feed("\x1b", 110, keys);
  EXPECT_EQ(decoder.Deadline(), 110 + DefaultEscapeDelay) << "its Esc past the bound";
}

// Bytes held back at the end of the clock fall due at its last moment, not
// at a time that wrapped round to the distant past.
TEST(KeyDecoder, AtTheEndOfTheClockWhatItHoldsBackIsDueAtItsLastMoment) {
  constexpr KeyTime last = std::numeric_limits<KeyTime>::max();
  KeyDecoder decoder;
  std::vector<KeyPress> keys;
  // The time plus the escape delay would pass the largest KeyTime. The sum is held at that
  // maximum; a value that wrapped would lie before the present and settle the Esc at once.
  decoder.Feed("\x1b", last - 1, keys);
  EXPECT_EQ(decoder.Deadline(), last);
  decoder.Expire(last - 1, keys);
  EXPECT_TRUE(keys.empty()) << "an Esc that has not waited its time";
  // At the clock's last moment the Esc is settled although one tick has passed and not the full
  // delay, since no later time exists to wait for.
  decoder.Expire(last, keys);
  EXPECT_EQ(Describe(keys), Describe({Code(27)}));
  // Even with no tick left, the paste's deadline is the present moment and not a wrapped one.
  decoder.Feed("\x1b[200~", last, keys);
  EXPECT_EQ(decoder.Deadline(), last);
}

TEST(KeyDecoder, APastedKeyIsACharacterOrRefused) {
  // The pairs sit at the edges of what passes: 31 is refused and 32 kept, 126 kept, 127 refused
  // and 128 kept again, up to 255. A two-code key has 0 as its code and is refused as well, so a
  // paste cannot act as a cursor key, and a key already refused stays so but gains the pasted
  // mark.
  const std::pair<KeyPress, KeyPress> cases[] = {
      {Code('a'), Pasted('a')},        {Code(' '), Pasted(' ')},      {Code('~'), Pasted('~')},
      {Code(128), Pasted(128)},        {Code(255), Pasted(255)},      {Code(13), PastedForeign},
      {Code(9), PastedForeign},        {Code(27), PastedForeign},     {Code(8), PastedForeign},
      {Code(31), PastedForeign},       {Code(127), PastedForeign},    {Scan(72), PastedForeign},
      {Foreign, PastedForeign},
  };
  for (const auto& [key, pasted] : cases) {
    SCOPED_TRACE(Describe({key}));
    EXPECT_EQ(Describe({AsPasted(key)}), Describe({pasted}));
  }
}

// Every lead byte of a four-byte character, at the ends of the range its
// first continuation byte may take: the whole character is one refused
// key, and the byte after it is a key of its own.
TEST(KeyDecoder, AFourByteCharacterOfAnyLeadByteIsOneRefusedKey) {
  // The first continuation byte has a range that depends on the lead: 90 to BF after F0, 80 to BF
  // after F1 to F3, and 80 to 8F after F4. A range set too narrow would refuse these characters
  // byte by byte, giving four refused keys where one is expected. The last case has a fifth byte
  // that belongs to no character, so it is refused separately.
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
      {"U+10000, then a continuation byte alone", "\xf0\x90\x80\x80\x80", {Foreign, Foreign}},
  };
  ExpectKeys(cases);
}

}  // namespace
}  // namespace console
