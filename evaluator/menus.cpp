#include "evaluator/velmora.h"

namespace velmora {

void VariableMenu(console::Console&, ProgramState&) {}
void FormulaMenu(console::Console&, ProgramState&) {}

}  // namespace velmora
