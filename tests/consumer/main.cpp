/*
 * Evaluates "AB+" with A=2 and B=3, and exits with 0 if ResultText equals limb::PLUS's own sum.
 */
#include "decimal/decarith.h"
#include "evaluator/formula_pipeline.h"

int main() {
  int unused = 0;
  velmora::ProgramState state;
  state.Variables[0] = "2";
  state.Variables[1] = "3";
  velmora::EvaluateRpn(state, "AB+");
  {
    int unused = 1;  // shadows the one above
  }
  return state.ResultText == limb::PLUS("2", "3", false) ? 0 : 1;
}
