#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decimal/decarith.h"
#include "evaluator/velmora.h"
#include "text/short_text.h"

// The formula pipeline: a formula of one-character operands is tested for
// balanced parentheses, translated to reverse Polish notation (RPN), shown as
// nested decimal-library calls and evaluated exactly. The stages share the
// program's TextStack and leave their results in the program-wide state.

namespace velmora {

// The one-operand operators besides "!", as the single bytes a formula holds.
inline constexpr char SquareCharacter = '\xFD';  // "²", code 253
inline constexpr char RootCharacter = '\xAB';    // "½", code 171

// The class of a character: 0 for "(" and ")", 2 for "+" and "-", 3 for "*"
// and "/", 4 for "!", "²" and "½", and 1 (an operand) for everything else.
std::uint8_t Precedence(char character);

// True when no ")" comes before its "(" and every "(" is closed. The empty
// text is balanced.
bool ParenthesesBalanced(std::string_view text);

// Translates `formula` into `rpn`: one character per token, operands in the
// formula's order, parentheses dropped, operators behind their operands.
// The formula should have balanced parentheses; if not, the parentheses
// without a partner are dropped as well. Uses state.Stack, state.CharIndex
// and state.CurrentPrecedence, and leaves the stack empty.
void InfixToRpn(ProgramState& state, ShortText formula, ShortText& rpn);

// Builds the call text of `rpn`, such as PLUS(A,TIMES(B,C,FALSE),FALSE), in
// state.ResultText, cut at 255 characters like every text. Sets
// state.TranslationValid false, and leaves the operator character in
// ResultText, when an operator finds too few operands; the stack is then
// empty. After success, surplus operands (the A of AB) stay on the stack
// for the caller to discard.
void RpnToCallText(ProgramState& state, ShortText rpn);

// A second computation of every library call an evaluation makes
// (velmora --verify): each call is made again on `engine` (the reference
// engine, or a stand-in in tests), and its answer compared with the fast
// engine's, by which the evaluation goes on.
struct CallCheck {
  const decarith::OperationTable* engine;
  // The first call answered otherwise: the call with its operands and both
  // answers, such as "PLUS(1,2,FALSE) is 3 by the fast engine but 4 by the
  // reference engine"; empty while every answer agreed.
  std::string disagreement;
};

// Computes the value of `rpn` with the decimal library into
// state.ResultText: "A" to "H" and "a" to "h" stand for the variables'
// texts, every other operand character for itself. Fails as RpnToCallText
// does, without a library call after the failure. Entries already on the
// stack stay below its own and are never reached. With `check`, every call
// is checked too.
void EvaluateRpn(ProgramState& state, ShortText rpn, CallCheck* check = nullptr);

}  // namespace velmora
