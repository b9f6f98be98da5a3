#include "evaluator/formula_pipeline.h"

#include <cstddef>

namespace velmora {

namespace {

using decarith::Operation;

// An operator of the RPN text and the library operation it stands for.
struct Operator {
  char character;
  Operation operation;
  std::string_view name;   // the operation, as the call text shows it
  bool binary;             // two operands, else one
  std::string_view flags;  // the call text's words for the false flags the call passes
};

constexpr Operator Operators[] = {
    {'+', Operation::Plus, "PLUS", true, ",FALSE"},
    {'-', Operation::Minus, "MINUS", true, ",FALSE"},
    {'*', Operation::Times, "TIMES", true, ",FALSE"},
    {'/', Operation::Divide, "DIVIDE", true, ",FALSE,FALSE"},
    {'!', Operation::Fac, "FAC", false, ""},
    {SquareCharacter, Operation::Square, "SQUARE", false, ""},
    {RootCharacter, Operation::Root, "ROOT", false, ""},
};

// The programs' engine, in the edition velmora links.
constexpr const decarith::OperationTable& FastEngine =
    decarith::FastTable<decarith::Edition::Limb>;

const Operator* FindOperator(char character) {
  for (const Operator& candidate : Operators) {
    if (candidate.character == character) return &candidate;
  }
  return nullptr;
}

ShortText OneCharacter(char character) { return ShortText(std::string_view(&character, 1)); }

void DiscardEntries(TextStack& stack) {
  ShortText discarded;
  while (!stack.StackEmpty) Pop(stack, discarded);
}

// Pops the operator's operands, the right one first; false when the stack
// runs out before all are taken.
bool TakeOperands(ProgramState& state, const Operator& op) {
  if (op.binary) {
    if (state.Stack.StackEmpty) return false;
    Pop(state.Stack, state.RightOperand);
  }
  if (state.Stack.StackEmpty) return false;
  Pop(state.Stack, state.LeftOperand);
  return true;
}

// A call as the call text writes it. In a ShortText, built as one
// concatenation, a text that would pass 255 characters is cut; the cut
// shows afterwards as a parenthesis left open. A message takes it whole.
template <typename Text>
Text CallText(const Operator& op, std::string_view left, std::string_view right) {
  Text call(op.name);
  call += '(';
  call += left;
  if (op.binary) {
    call += ',';
    call += right;
  }
  call += op.flags;
  call += ')';
  return call;
}

// Every flag velmora passes is false: operands are tested, and a quotient
// is given in full, not its integer part alone.
ShortText Calculate(const decarith::OperationTable& engine, const Operator& op,
                    const ShortText& left, const ShortText& right) {
  return decarith::RunOperation(engine, op.operation, left, right, false, false);
}

// Makes the call again on the checking engine; the first that answers
// otherwise is noted.
void CheckCall(CallCheck& check, const Operator& op, const ShortText& left,
               const ShortText& right, const ShortText& answer) {
  ShortText other = Calculate(*check.engine, op, left, right);
  if (other == answer || !check.disagreement.empty()) return;
  check.disagreement = CallText<std::string>(op, left, right);
  check.disagreement.append(" is ").append(answer.view());
  check.disagreement.append(" by the fast engine but ").append(other.view());
  check.disagreement.append(" by the reference engine");
}

ShortText OperandValue(const ProgramState& state, char character) {
  char upper = character >= 'a' && character <= 'h' ? static_cast<char>(character - 'a' + 'A')
                                                    : character;
  if (upper >= 'A' && upper <= 'H') return state.Variables[upper - 'A'];
  return OneCharacter(character);
}

// What the walk makes of the RPN text.
enum class ResultKind { CallText, Value };

// The call-text translation and the evaluation walk the RPN text in exactly
// the same way, so the evaluation runs short of operands exactly where the
// translation did, and makes the calls the call text shows.
void WalkRpn(ProgramState& state, const ShortText& rpn, ResultKind kind, CallCheck* check) {
  state.ResultText.clear();
  state.TranslationValid = true;
  // CharIndex is 8 bits wide: counting with it would never end a text of
  // 255 characters.
  for (std::size_t position = 0; position < rpn.size(); ++position) {
    state.CharIndex = static_cast<std::uint8_t>(position + 1);
    char character = rpn[position];
    state.ResultText = OneCharacter(character);
    if (const Operator* op = FindOperator(character)) {
      if (!TakeOperands(state, *op)) {
        state.TranslationValid = false;
        return;
      }
      if (kind == ResultKind::CallText) {
        state.ResultText = CallText<ShortText>(*op, state.LeftOperand, state.RightOperand);
      } else {
        state.ResultText = Calculate(FastEngine, *op, state.LeftOperand, state.RightOperand);
        if (check) CheckCall(*check, *op, state.LeftOperand, state.RightOperand, state.ResultText);
      }
    } else if (kind == ResultKind::Value) {
      state.ResultText = OperandValue(state, character);
    }
    Push(state.Stack, state.ResultText);
  }
  // The topmost entry is the result; an empty text leaves ResultText empty.
  Pop(state.Stack, state.ResultText);
}

}  // namespace

std::uint8_t Precedence(char character) {
  switch (character) {
    case '(':
    case ')': return 0;
    case '+':
    case '-': return 2;
    case '*':
    case '/': return 3;
    case '!':
    case SquareCharacter:
    case RootCharacter: return 4;
    default: return 1;
  }
}

bool ParenthesesBalanced(std::string_view text) {
  int depth = 0;
  for (char character : text) {
    if (character == '(') {
      ++depth;
    } else if (character == ')' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

void InfixToRpn(ProgramState& state, ShortText formula, ShortText& rpn) {
  TextStack& stack = state.Stack;
  DiscardEntries(stack);
  rpn.clear();
  ShortText top;
  auto moveTopToRpn = [&] {
    Pop(stack, top);
    rpn += top;
  };
  // True where an operand must come next: at the start, after "(" and after
  // an operator that still waits for its operand.
  bool operandDue = true;
  for (std::size_t position = 0; position < formula.size(); ++position) {
    state.CharIndex = static_cast<std::uint8_t>(position + 1);
    char character = formula[position];
    state.CurrentPrecedence = Precedence(character);
    if (state.CurrentPrecedence == 1) {
      rpn += character;
      operandDue = false;
    } else if (character == '(') {
      Push(stack, OneCharacter(character));
      operandDue = true;
    } else if (character == ')') {
      while (stack.StackTop && stack.StackTop->EntryText != "(") moveTopToRpn();
      Pop(stack, top);  // its "(", if there is one
      operandDue = false;
    } else if (state.CurrentPrecedence == 4 && operandDue) {
      // A one-operand operator in front of its operand (½½A) waits for it.
      // Popping here would write the waiting operator before its operand:
      // ½½A would fail and A+½½B would become the sum of two roots.
      Push(stack, OneCharacter(character));
    } else {
      // Popping equal classes too makes "+-*/" left-associative and lets a
      // one-operand operator bind to what stands beside it; "(" (class 0)
      // stops the loop.
      while (stack.StackTop &&
             Precedence(stack.StackTop->EntryText.front()) >= state.CurrentPrecedence) {
        moveTopToRpn();
      }
      Push(stack, OneCharacter(character));
      // Behind its operand, a one-operand operator completes it.
      operandDue = state.CurrentPrecedence != 4;
    }
  }
  while (stack.StackTop) {
    Pop(stack, top);
    if (top != "(") rpn += top;  // an unclosed "(" is dropped too
  }
}

void RpnToCallText(ProgramState& state, ShortText rpn) {
  WalkRpn(state, rpn, ResultKind::CallText, nullptr);
}

void EvaluateRpn(ProgramState& state, ShortText rpn, CallCheck* check) {
  WalkRpn(state, rpn, ResultKind::Value, check);
}

}  // namespace velmora
