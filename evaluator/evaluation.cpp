/*
 * Takes a formula through a balance check, conversion to RPN, translation to library calls and
 * evaluation, noting lines of text along the way, then formats the outcome as a log record. The
 * stages hand on their results through ProgramState, with RpnText feeding both the translation and
 * the evaluation. ResultsLogRecord reads that same state, so it has to run after EvaluateFormula
 * and before anything else changes it.
 */
#include "evaluator/evaluation.h"

#include <cassert>
#include <string>

#include "evaluator/formula_pipeline.h"

namespace velmora {

namespace {

void AddLine(Evaluation& evaluation, std::string_view label, const ShortText& text) {
  assert(evaluation.lineCount < MostStageLines);
  evaluation.lines[evaluation.lineCount++] = StageLine{label, text};
}

// The index is taken before the line is added, so it points at the message itself: after INFIX=
// and RPN= it is 2. A later failure leaves the first one in place.
void AddFailure(Evaluation& evaluation, std::string_view message) {
  if (!evaluation.Failed()) evaluation.failureLine = evaluation.lineCount;
  AddLine(evaluation, "", ShortText(message));
}

void AppendLine(std::string& record, std::string_view line, std::string_view lineEnd) {
  record += line;
  record += lineEnd;
}

}  // namespace

Evaluation EvaluateFormula(ProgramState& state, const ShortText& formula, CallCheck* check) {
  assert(state.Stack.StackTop == nullptr);
  Evaluation evaluation;
  state.Stack.StackEmpty = true;
  state.CurrentFormula = formula;

  if (ParenthesesBalanced(state.CurrentFormula)) {
    InfixToRpn(state, state.CurrentFormula, state.RpnText);
    AddLine(evaluation, "INFIX=", state.CurrentFormula);
    AddLine(evaluation, "RPN=", state.RpnText);
  } else {
    AddLine(evaluation, "", state.CurrentFormula);
    AddFailure(evaluation, "Woops!  Parantheses aren't balanced---I can't evaluate this.");
    state.RpnText.clear();  // the stages below then show empty texts
  }

  RpnToCallText(state, state.RpnText);
  if (!state.TranslationValid) {
    AddFailure(evaluation, "Invalid RPN expression---Translation in error.");
    state.ResultText = "bad";
  }
  // ResultText holds the call text only until EvaluateRpn puts the value there, so this line has
  // to be added first.
  AddLine(evaluation, "BIGNUM FORMAT=", state.ResultText);
  // Only a call text cut at 255 characters leaves a parenthesis open.
  if (!ParenthesesBalanced(state.ResultText)) {
    // Added with AddLine, so an overlong call text doesn't by itself mark the evaluation as
    // failed.
    AddLine(evaluation, "", "STRING EXPRESSION TOO LONG---BIGNUM FORMAT IN ERROR.");
  }

  EvaluateRpn(state, state.RpnText, check);
  // The evaluation stopped at an operator without its operands; show the
  // error word as the library would, not the bare operator character.
  if (!state.TranslationValid) state.ResultText = "bad";
  if (state.ResultText == "bad" && !evaluation.Failed()) evaluation.failureLine = evaluation.lineCount;
  AddLine(evaluation, ValueLabel, state.ResultText);
  AddLine(evaluation, "length of bignum expression=",
          ShortText(std::to_string(state.ResultText.size())));

  // The surplus operands of both walks.
  while (!state.Stack.StackEmpty) Pop(state.Stack, state.LeftOperand);
  return evaluation;
}

std::string ResultsLogRecord(const ProgramState& state, int number, std::string_view lineEnd) {
  std::string record = "Formula #" + std::to_string(number) + ", Formula :=";
  AppendLine(record, state.CurrentFormula, lineEnd);
  // The letters of "bad" would otherwise be listed as the variables B, A and D.
  if (state.CurrentFormula != "bad") {
    std::array<bool, VariableCount> listed{};
    for (char character : state.CurrentFormula) {
      // Both cases share one index, so b and B are 1, and -1 marks a character that names no
      // variable. The formula b+A*B lists B= and then A=.
      int variable = character >= 'a' && character <= 'h'   ? character - 'a'
                     : character >= 'A' && character <= 'H' ? character - 'A'
                                                            : -1;
      if (variable < 0 || listed[variable]) continue;
      listed[variable] = true;
      record += static_cast<char>('A' + variable);
      record += '=';
      AppendLine(record, state.Variables[variable], lineEnd);
    }
  }
  record += "Last BIGNUM EVALUATION=";
  AppendLine(record, state.ResultText, lineEnd);
  AppendLine(record, "", lineEnd);
  AppendLine(record, "", lineEnd);
  return record;
}

}  // namespace velmora
