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
// row and from row 25 to row 1, and back the same way for Backspace.
void RunEditor(Console& console, EditorKind kind, int column, int row, int limit,
               ShortText& slot, int labelColumn, int labelRow, unsigned char name) {
  ShortText text;
  // A text holds no more than its capacity, whatever the caller asks for.
  int remaining = std::min<int>(limit, ShortText::Capacity);
  while (remaining > 0) {
    int key = console.GetKey();
    if (unsigned char character = StoredCharacter(kind, key); character != 0) {
      console.MoveCursor(column, row);
      console.WriteCharacter(character);
      text.push_back(static_cast<char>(character));
      --remaining;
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
      console.MoveCursor(column, row);
      console.Write(" ");
      console.MoveCursor(column, row);
      text.pop_back();
      ++remaining;
    } else {
      console.RefuseKey();
    }
    DrawLengthLabel(console, labelColumn, labelRow, name, text.size());
  }
  slot = text;
}

}  // namespace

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
