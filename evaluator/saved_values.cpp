#include "evaluator/velmora.h"

namespace velmora {

void LoadValues(console::Console&, ProgramState&) {}
void SaveValues(console::Console&, ProgramState&) {}

}  // namespace velmora
