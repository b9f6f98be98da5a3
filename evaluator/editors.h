#pragma once

#include "console/console.h"
#include "text/short_text.h"

namespace velmora {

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

}  // namespace velmora
