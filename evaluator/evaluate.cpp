#include "evaluator/velmora.h"

namespace velmora {

void EvaluateFormulas(console::Console&, ProgramState&) {}

}  // namespace velmora
