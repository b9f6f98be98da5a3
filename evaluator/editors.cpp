#include "evaluator/editors.h"

#include <algorithm>
#include <string_view>

#include "evaluator/formula_pipeline.h"

namespace velmora {

using console::Console;

namespace {

// Stored as the codes the translations take for the two operators.
constexpr auto Square = static_cast<unsigned char>(SquareCharacter);
constexpr auto SquareRoot = static_cast<unsigned char>(RootCharacter);

enum class EditorKind { Value, Formula };

// The character an accepted key is stored as, or 0 for a refused key (no
// editor lets the code 0 through, so a two-code key always starts refused).
unsigned char StoredCharacter(EditorKind kind, int key) {
  if (key <= 0 || key > 255) return 0;
  auto character = static_cast<unsigned char>(key);
  if (kind == EditorKind::Value) {
    constexpr std::string_view valueCharacters = "+-.0123456789";
    return valueCharacters.find(static_cast<char>(character)) != std::string_view::npos
               ? character
               : 0;
  }
  // ² and ½ typed or pasted as the screen shows them (a formula copied
  // from the evaluate screen) are the keys s and r.
  if (character == 's' || character == 'S' || character == Square) return Square;
  if (character == 'r' || character == 'R' || character == SquareRoot) return SquareRoot;
  constexpr std::string_view formulaCharacters = "!()*+-/ABCDEFGHabcdefgh";
  return formulaCharacters.find(static_cast<char>(character)) != std::string_view::npos
             ? character
             : 0;
}

// The three blanks behind "=" wipe the digits of the previous length, which
// never has more than three.
void DrawLengthLabel(Console& console, int labelColumn, int labelRow, unsigned char name,
                     std::size_t length) {
  console.MoveCursor(labelColumn, labelRow);
  console.Write("length of ");
  console.WriteCharacter(name);
  console.Write("=   ");
  console.MoveCursor(labelColumn + 12, labelRow);
  console.Write(static_cast<long>(length));
}

// The editor keeps its own cursor, which wraps from column 80 to the next
// row and from row 25 to row 1, and back the same way for Backspace. (No
// editor of the programs reaches row 25: theirs start on row 14, and 255
// characters end on row 17.)
void RunEditor(Console& console, EditorKind kind, int column, int row, int limit,
               ShortText& slot, int labelColumn, int labelRow, unsigned char name) {
  ShortText text;
  // A text holds no more than its capacity, whatever the caller asks for.
  int remaining = std::min<int>(limit, ShortText::Capacity);
  // The last character the text has room for stores it at once, if typed;
  // a pasted one waits for Enter, for a paste never leaves the editor. (Read
  // only while the text is full, which only a character makes it.)
  bool filledByAPaste = false;
  while (remaining > 0 || filledByAPaste) {
    int key = console.GetEditorKey();
    unsigned char character = remaining > 0 ? StoredCharacter(kind, key) : 0;
    if (character != 0) {
      console.MoveCursor(column, row);
      console.WriteCharacter(character);
      text.push_back(static_cast<char>(character));
      --remaining;
      filledByAPaste = remaining == 0 && console.LastKeyPasted();
      if (++column > console::ScreenColumns) {
        column = 1;
        if (++row > console::ScreenRows) row = 1;
      }
    } else if (key == console::key::Enter) {
      slot = text;
      return;
    } else if (key == console::key::Escape) {
      return;
    } else if (key == console::key::Backspace && !text.empty()) {
      if (--column < 1) {
        column = console::ScreenColumns;
        if (--row < 1) row = console::ScreenRows;
      }
      // Erased where it stood; the length's label then takes the cursor.
      console.MoveCursor(column, row);
      console.Write(" ");
      text.pop_back();
      ++remaining;
    } else {
      console.RefuseKey();
    }
    DrawLengthLabel(console, labelColumn, labelRow, name, text.size());
  }
  slot = text;
}

// A given text is UTF-8, as typed text reaches the editor from a terminal
// in a UTF-8 locale: "²" and "½" are the keys of their codes, and no other
// character beyond ASCII is one the editors take.
constexpr std::string_view SquareInUtf8 = "\xC2\xB2";
constexpr std::string_view RootInUtf8 = "\xC2\xBD";

// One character of a given text: its UTF-8 sequence, or a byte that is no
// part of one.
std::size_t CharacterLength(std::string_view text) {
  auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > text.size()) return 1;
  for (std::size_t at = 1; at < length; ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The key a given character stands for, or 0 for none the editors take.
int KeyOf(std::string_view character) {
  if (character == SquareInUtf8) return Square;
  if (character == RootInUtf8) return SquareRoot;
  auto code = static_cast<unsigned char>(character.front());
  return character.size() == 1 && code < 0x80 ? code : 0;
}

TypedText TakeAsTyped(EditorKind kind, std::string_view typed) {
  TypedText taken;
  std::size_t count = 0;
  while (!typed.empty()) {
    std::size_t length = CharacterLength(typed);
    std::string_view given = typed.substr(0, length);
    unsigned char character = StoredCharacter(kind, KeyOf(given));
    if (character == 0) {
      taken.refused = given;
      return taken;
    }
    if (++count > static_cast<std::size_t>(EditorLength)) {
      taken.tooLong = true;
      return taken;
    }
    taken.text.push_back(static_cast<char>(character));
    typed.remove_prefix(length);
  }
  return taken;
}

}  // namespace

TypedText ValueAsTyped(std::string_view typed) { return TakeAsTyped(EditorKind::Value, typed); }

TypedText FormulaAsTyped(std::string_view typed) {
  return TakeAsTyped(EditorKind::Formula, typed);
}

void EditValue(Console& console, int column, int row, int limit, ShortText& slot,
               int labelColumn, int labelRow, unsigned char name) {
  RunEditor(console, EditorKind::Value, column, row, limit, slot, labelColumn, labelRow, name);
}

void EditFormula(Console& console, int column, int row, int limit, ShortText& slot,
                 int labelColumn, int labelRow, unsigned char name) {
  RunEditor(console, EditorKind::Formula, column, row, limit, slot, labelColumn, labelRow,
            name);
}

}  // namespace velmora
