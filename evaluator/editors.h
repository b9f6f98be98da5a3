#pragma once

#include <string_view>

#include "console/console.h"
#include "text/short_text.h"

namespace velmora {

// How many characters the edit screens let an editor take: a whole text.
inline constexpr int EditorLength = static_cast<int>(ShortText::Capacity);

// The line editors of the edit screens. Each reads keys one at a time,
// echoes the characters it lets through from (column, row) on, and after
// every key draws "length of <name>=" and the text's length at (labelColumn,
// labelRow). Enter stores the typed text in `slot` (the empty text too), as
// does typing the `limit`-th character; Esc leaves `slot` as it was. A
// refused key, Backspace on an empty text and the 0 that opens a two-code
// key sound the 880 Hz refusal tone.
//
// EditValue lets through "+", "-", "." and the digits.
void EditValue(console::Console& console, int column, int row, int limit, ShortText& slot,
               int labelColumn, int labelRow, unsigned char name);

// EditFormula lets through "!()*+-/", "A" to "H", "a" to "h", "RSrs", "²"
// and "½", and stores "s", "S" and "²" as "²" (253), "r", "R" and "½" as "½"
// (171).
void EditFormula(console::Console& console, int column, int row, int limit, ShortText& slot,
                 int labelColumn, int labelRow, unsigned char name);

// A value or formula given whole (on a command line, in a pipe) rather than
// key by key: its characters taken as the editor takes those keys, as if
// Enter followed. Refused, never cut, when the editor would refuse one of
// them or when there are more than EditorLength.
struct TypedText {
  ShortText text;            // as the editor stores it
  std::string_view refused;  // the first character refused, as given (a part of the input)
  bool tooLong = false;
  bool Accepted() const { return refused.empty() && !tooLong; }
};

TypedText ValueAsTyped(std::string_view typed);

// The text is read as UTF-8, as a terminal in a UTF-8 locale types it, so
// "²" and "½" themselves count as the keys that store them.
TypedText FormulaAsTyped(std::string_view typed);

}  // namespace velmora
