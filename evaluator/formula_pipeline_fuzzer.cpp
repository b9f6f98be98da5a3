// libFuzzer harness for the formula pipeline: any bytes as the formula and
// the variables' texts, through the parentheses test, the translation to
// RPN, the call text and the evaluation, checking what must hold for every
// formula. The input's first line is the formula, the next eight lines the
// texts of A to H (a missing one stays "?", as at start-up). A variable's
// line that starts with DEL (127) is a length byte and a pattern instead:
// the pattern's first character, then the rest repeated to that length
// ("-9" gives "-999...", ".05" ".0505..."), so that short inputs give the
// long numbers the library's limits are about.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decimal/decarith.h"
#include "evaluator/formula_pipeline.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "formula pipeline: %s\n", what);
  std::abort();
}

bool IsParenthesis(char character) { return character == '(' || character == ')'; }

// The depth never below zero and zero at the end: the test's own rule,
// counted here in a plain int.
bool Balanced(std::string_view text) {
  int depth = 0;
  for (char character : text) {
    if (character == '(') ++depth;
    if (character == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

std::string Operands(std::string_view text) {
  std::string operands;
  for (char character : text) {
    if (velmora::Precedence(character) == 1) operands.push_back(character);
  }
  return operands;
}

std::string Sorted(std::string_view text) {
  std::string sorted(text);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

ShortText VariableText(std::string_view line) {
  if (line.size() < 3 || line[0] != '\x7F') return ShortText(line);
  std::size_t length = static_cast<std::uint8_t>(line[1]);
  std::string_view pattern = line.substr(2);
  std::string_view repeated = pattern.size() > 1 ? pattern.substr(1) : pattern;
  ShortText text(pattern.substr(0, 1));
  while (text.size() < length) text += repeated.substr(0, length - text.size());
  return text;
}

// What the value of a whole RPN text is: the result of its last operator,
// which the library gives, or else its last operand's text.
void CheckValue(const velmora::ProgramState& state, const ShortText& rpn) {
  char last = rpn.back();
  if (velmora::Precedence(last) != 1) {
    Require(state.ResultText == "bad" || limb::IsDecimal(state.ResultText),
            "an operator's value is neither a number nor \"bad\"");
    return;
  }
  char upper = last >= 'a' && last <= 'h' ? static_cast<char>(last - 'a' + 'A') : last;
  ShortText expected = upper >= 'A' && upper <= 'H' ? state.Variables[upper - 'A']
                                                    : ShortText(std::string_view(&last, 1));
  Require(state.ResultText == expected, "an operand's value is not its text");
}

void DrainStack(velmora::ProgramState& state) {
  ShortText entry;
  // Each pop takes one entry; a stack deeper than two RPN texts is a fault.
  for (int pops = 0; !state.Stack.StackEmpty; ++pops) {
    Require(pops <= 2 * static_cast<int>(ShortText::Capacity), "the stack never empties");
    velmora::Pop(state.Stack, entry);
  }
  Require(state.Stack.StackTop == nullptr, "an empty stack still has a top entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  velmora::ProgramState state;
  state.Variables.fill("?");
  std::size_t lineEnd = input.find('\n');
  ShortText formula(input.substr(0, lineEnd));
  for (ShortText& variable : state.Variables) {
    if (lineEnd == std::string_view::npos) break;
    input.remove_prefix(lineEnd + 1);
    lineEnd = input.find('\n');
    variable = VariableText(input.substr(0, lineEnd));
  }
  const auto variables = state.Variables;

  bool balanced = velmora::ParenthesesBalanced(formula);
  Require(balanced == Balanced(formula), "the parentheses test misjudges the formula");

  ShortText rpn;
  velmora::InfixToRpn(state, formula, rpn);
  Require(state.Stack.StackEmpty, "the translation leaves entries on the stack");
  Require(rpn.size() <= formula.size(), "the RPN text is longer than the formula");
  std::string_view rpnView = rpn;
  Require(std::none_of(rpnView.begin(), rpnView.end(), IsParenthesis),
          "the RPN text holds a parenthesis");
  Require(Operands(rpn) == Operands(formula), "the operands are not those of the formula in order");
  if (balanced) {
    std::string withoutParentheses(formula.view());
    std::erase_if(withoutParentheses, IsParenthesis);
    Require(Sorted(rpn) == Sorted(withoutParentheses),
            "the RPN text drops or adds a character of a balanced formula");
  }

  velmora::RpnToCallText(state, rpn);
  bool callTextValid = state.TranslationValid;
  if (!callTextValid) Require(state.Stack.StackEmpty, "a failed call text leaves the stack full");
  // Only a cut at 255 characters can unbalance a call text.
  if (callTextValid && !state.ResultText.full()) {
    Require(velmora::ParenthesesBalanced(state.ResultText), "an uncut call text is unbalanced");
  }
  DrainStack(state);

  velmora::EvaluateRpn(state, rpn);
  Require(state.TranslationValid == callTextValid,
          "the evaluation and the call text disagree on whether the RPN text is whole");
  if (state.TranslationValid && !rpn.empty()) CheckValue(state, rpn);
  DrainStack(state);
  Require(state.Variables == variables, "the evaluation changed a variable");
  return 0;
}
