#pragma once

#include "console/console.h"
#include "text/short_text.h"

namespace velmora {

// The list screens of the variable and formula menus. They name the eight
// items with fixed descriptions; the current texts are shown only on the
// edit screens.
void ShowVariableMenu(console::Console& console);
void ShowFormulaMenu(console::Console& console);

// The edit screens: show `name`, "=" and the current text of `slot`, then
// let the user type its new text with EditValue or EditFormula.
void VariableEditScreen(console::Console& console, unsigned char name, ShortText& slot);
void FormulaEditScreen(console::Console& console, unsigned char name, ShortText& slot);

}  // namespace velmora
