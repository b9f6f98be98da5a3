/*
 * Tests the formula pipeline from its parts upwards: the text stack, the character classes and the
 * parentheses test, then the translation to RPN, the call text and the evaluation. The tables are
 * parameterized suites, in which a case pairs an input with the expected outcome and the test body
 * runs it through the code under test. The outcome of the last two stages is read from the shared
 * ProgramState: ResultText, TranslationValid and what is left on the stack. That stack also links
 * the stages, so some tests run two of them on one state to check what the first leaves for the
 * second.
 */
#include "evaluator/formula_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velmora::ProgramState;

// Formulas hold "²" and "½" as single bytes; tests write them as ^ and ~
// for readability.
ShortText Bytes(std::string text) {
  // Both replacements run over the whole text, so a case passed through here cannot hold a literal
  // ^ or ~: "A!B^+" reaches the pipeline with byte 253 in place of the ^.
  std::replace(text.begin(), text.end(), '^', velmora::SquareCharacter);
  std::replace(text.begin(), text.end(), '~', velmora::RootCharacter);
  return ShortText(text);
}

// Pops every entry, top first.
std::vector<std::string> DrainStack(velmora::TextStack& stack) {
  // Empties the caller's stack as it reads it. The loop goes by StackEmpty, and each text is
  // copied into its own string because the next Pop overwrites entry.
  std::vector<std::string> entries;
  ShortText entry;
  while (!stack.StackEmpty) {
    velmora::Pop(stack, entry);
    entries.emplace_back(entry.view());
  }
  return entries;
}

// A chain of operands A, B, ... H, A, ... joined by the given operators.
ShortText Chain(std::string_view operators) {
  // n operators give 2n+1 characters, so 127 operators make exactly 255, the longest text a
  // ShortText holds.
  ShortText formula = "A";
  for (std::size_t index = 0; index < operators.size(); ++index) {
    formula += operators[index];
    // The operand behind operator 0 is B; behind operator 7, (7 + 1) % 8 is 0 and the letters
    // start again at A, so every operand names a variable.
    formula += static_cast<char>('A' + (index + 1) % 8);
  }
  return formula;
}

// --- the text stack ---------------------------------------------------------

TEST(TextStackTest, PopsInReverseOrderAndIsEmptyOnlyAfterTheLastPop) {
  velmora::TextStack stack;
  for (const char* text : {"X", "Y", "Z"}) velmora::Push(stack, text);
  ShortText popped;
  for (const char* expected : {"Z", "Y", "X"}) {
    // Checked before each of the three pops, so a flag set too early, with an entry still left,
    // fails here.
    EXPECT_FALSE(stack.StackEmpty);
    velmora::Pop(stack, popped);
    EXPECT_EQ(popped, expected);
  }
  EXPECT_TRUE(stack.StackEmpty);
  EXPECT_EQ(stack.StackTop, nullptr);
}

// The pipeline relies on this: WalkRpn ends with a Pop even for an empty text, and ResultText must
// then stay empty. InfixToRpn likewise pops for a ")" that has no "(" on the stack.
TEST(TextStackTest, PopOnAnEmptyStackLeavesTheDestinationAlone) {
  velmora::TextStack stack;
  ShortText destination = "kept";
  velmora::Pop(stack, destination);
  EXPECT_EQ(destination, "kept");
  EXPECT_TRUE(stack.StackEmpty);
}

// There is no expectation here; the check is that the stack's destructor gets through a million
// entries at the end of the scope. A release that called itself once per entry could exhaust the
// call stack and crash the test.
TEST(TextStackTest, ADeepStackIsReleasedWithoutRecursion) {
  velmora::TextStack stack;
  for (int entry = 0; entry < 1'000'000; ++entry) velmora::Push(stack, "entry");
}

// --- precedence and parentheses --------------------------------------------

TEST(PrecedenceTest, SortsEveryCharacterIntoItsClass) {
  // The counter is an int because a char can never reach 256, so the loop would not end.
  for (int code = 0; code < 256; ++code) {
    char character = static_cast<char>(code);
    int expected = 1;
    if (character == '(' || character == ')') expected = 0;
    if (character == '+' || character == '-') expected = 2;
    if (character == '*' || character == '/') expected = 3;
    // Compares the code, not the character: where char is signed, the bytes 171 and 253 are
    // negative and would never equal these numbers. 33 is "!".
    if (code == 33 || code == 171 || code == 253) expected = 4;
    EXPECT_EQ(velmora::Precedence(character), expected) << "code " << code;
  }
}

struct BalanceCase {
  std::string text;
  bool balanced;
  // GoogleTest prints a failing parameter through this operator; without it, the report would show
  // the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const BalanceCase& c) {
    return out << '"' << c.text << '"';
  }
};

class ParenthesesBalancedTest : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(ParenthesesBalancedTest, Judges) {
  EXPECT_EQ(velmora::ParenthesesBalanced(GetParam().text), GetParam().balanced);
}

// ")(" and "A)+(B" have as many "(" as ")", so only the rule that the depth never falls below zero
// rejects them. The 128 "(" with 127 ")" end at depth 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParenthesesBalancedTest,
    ::testing::Values(BalanceCase{"", true}, BalanceCase{"A", true}, BalanceCase{"()", true},
                      BalanceCase{"(A+(B))", true}, BalanceCase{"(", false},
                      BalanceCase{")(", false}, BalanceCase{"(A))", false},
                      BalanceCase{"((A)", false}, BalanceCase{"A)+(B", false},
                      // deeper than a signed 8-bit counter could hold
                      BalanceCase{std::string(128, '(') + std::string(127, ')'), false},
                      BalanceCase{std::string(127, '(') + std::string(127, ')'), true}));

// --- infix to RPN ------------------------------------------------------------

struct TranslationCase {
  std::string formula;
  std::string rpn;
  friend std::ostream& operator<<(std::ostream& out, const TranslationCase& c) {
    return out << '"' << c.formula << "\" to \"" << c.rpn << '"';
  }
};

class InfixToRpnTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(InfixToRpnTest, Translates) {
  ProgramState state;
  // Starts with text in it to show that the translation replaces the output: if it only appended,
  // "A+B*C" would give "oldABC*+".
  ShortText rpn = "old";
  velmora::InfixToRpn(state, Bytes(GetParam().formula), rpn);
  EXPECT_EQ(rpn, Bytes(GetParam().rpn));
  EXPECT_TRUE(state.Stack.StackEmpty);
  EXPECT_EQ(state.Stack.StackTop, nullptr);
}

// In "A-B-C" the second "-" pops the first, of equal class, giving "AB-C-"; in "A+B*C" the "+" is
// of a lower class than "*" and waits until the end. In "A+~B!" the "~" is pushed while an operand
// is due, then "!" pops it but not the "+": "AB~!+". Spaces are operands like letters, and a
// leading "-" is no sign, so "-A" becomes "A-", which the later stages reject.
INSTANTIATE_TEST_SUITE_P(
    Formulas, InfixToRpnTest,
    ::testing::Values(TranslationCase{"A+B*C", "ABC*+"}, TranslationCase{"A-B-C", "AB-C-"},
                      TranslationCase{"A/B/C", "AB/C/"}, TranslationCase{"A*B+C*D", "AB*CD*+"},
                      TranslationCase{"(A+B)/C", "AB+C/"}, TranslationCase{"A*(B-C)!", "ABC-!*"},
                      TranslationCase{"A!!", "A!!"}, TranslationCase{"A!+B^", "A!B^+"},
                      TranslationCase{"~(A+B)", "AB+~"}, TranslationCase{"~A+B", "A~B+"},
                      TranslationCase{"A~", "A~"}, TranslationCase{"A+~B*C", "AB~C*+"},
                      TranslationCase{"a+2", "a2+"},
                      TranslationCase{"(A)", "A"}, TranslationCase{"()", ""},
                      TranslationCase{"(())", ""}, TranslationCase{"", ""},
                      TranslationCase{"-A", "A-"}, TranslationCase{"AB", "AB"},
                      TranslationCase{"12", "12"}, TranslationCase{" A + 1", " A  1+"},
                      TranslationCase{"((A-B)*(C+D))/E", "AB-CD+*E/"},
                      // one-operand operators in front of one another
                      TranslationCase{"~~A", "A~~"}, TranslationCase{"A+~~B", "AB~~+"},
                      TranslationCase{"~~A*B!/C", "A~~B!*C/"}, TranslationCase{"!~A^", "A~!^"},
                      TranslationCase{"~A~", "A~~"}, TranslationCase{"(~A)~", "A~~"},
                      TranslationCase{"~(~A+B)", "A~B+~"},
                      // ... and behind the result of one in front
                      TranslationCase{"~A^", "A~^"}, TranslationCase{"A+~B!", "AB~!+"},
                      // behind ")", even of nothing, one-operand operators act on what it closed
                      TranslationCase{"()~^A", "~A^"}, TranslationCase{"(A+)~^B", "A+~B^"},
                      // behind an operand, "(" makes a one-operand operator wait again
                      TranslationCase{"A(~~B)", "AB~~"},
                      // against the caller's promise: unpartnered parentheses vanish
                      TranslationCase{"A)+B", "AB+"}, TranslationCase{"(A+B", "AB+"}));

TEST(InfixToRpnTest, StartsFromAnEmptyStack) {
  ProgramState state;
  // If this entry survived, the "+" would pop it as an operator of a higher class and the result
  // would be "A*B+".
  velmora::Push(state.Stack, "*");
  ShortText rpn;
  velmora::InfixToRpn(state, "A+B", rpn);
  EXPECT_EQ(rpn, "AB+");
  EXPECT_TRUE(state.Stack.StackEmpty);
}

TEST(InfixToRpnTest, TranslatesAFormulaOfTheFullLength) {
  ProgramState state;
  // 128 operands and 127 operators. Without parentheses nothing is dropped, so the RPN text has
  // the full 255 characters too, and a position counter of 8 bits would never reach the end.
  ShortText formula = Chain(std::string(127, '+'));
  ASSERT_EQ(formula.size(), 255u);
  ShortText rpn;
  velmora::InfixToRpn(state, formula, rpn);
  ASSERT_EQ(rpn.size(), 255u);
  EXPECT_EQ(rpn.view().substr(0, 5), "AB+C+");
  EXPECT_EQ(rpn.back(), '+');
}

// --- RPN to call text --------------------------------------------------------

struct CallTextCase {
  std::string rpn;
  // For a case that is not valid, this is the operator at which the walk stopped.
  std::string callText;  // what ResultText holds afterwards
  bool valid;
  friend std::ostream& operator<<(std::ostream& out, const CallTextCase& c) {
    return out << '"' << c.rpn << "\" to \"" << c.callText << '"';
  }
};

class RpnToCallTextTest : public ::testing::TestWithParam<CallTextCase> {};

TEST_P(RpnToCallTextTest, Builds) {
  ProgramState state;
  velmora::RpnToCallText(state, Bytes(GetParam().rpn));
  // The expected text does not go through Bytes, as call texts spell operators as names. A failing
  // case here must therefore stop at an operator written as itself, such as "-" or "!".
  EXPECT_EQ(state.ResultText, GetParam().callText);
  EXPECT_EQ(state.TranslationValid, GetParam().valid);
  if (!GetParam().valid) {
    EXPECT_TRUE(state.Stack.StackEmpty);
  }
}

// Surplus operands are no failure: "AB" is valid and gives its topmost entry, "B". In "AB+-C" the
// "+" leaves one entry, which "-" takes as its right operand before finding the stack empty; the C
// is never read.
INSTANTIATE_TEST_SUITE_P(
    RpnTexts, RpnToCallTextTest,
    ::testing::Values(
        CallTextCase{"ABC*+", "PLUS(A,TIMES(B,C,FALSE),FALSE)", true},
        CallTextCase{"AB-C-", "MINUS(MINUS(A,B,FALSE),C,FALSE)", true},
        CallTextCase{"AB+C/", "DIVIDE(PLUS(A,B,FALSE),C,FALSE,FALSE)", true},
        CallTextCase{"A!B^+", "PLUS(FAC(A),SQUARE(B),FALSE)", true},
        CallTextCase{"ABC-!*", "TIMES(A,FAC(MINUS(B,C,FALSE)),FALSE)", true},
        CallTextCase{"AB+~", "ROOT(PLUS(A,B,FALSE))", true},
        CallTextCase{"A!!", "FAC(FAC(A))", true}, CallTextCase{"a2+", "PLUS(a,2,FALSE)", true},
        CallTextCase{" 1+", "PLUS( ,1,FALSE)", true}, CallTextCase{"A", "A", true},
        CallTextCase{"", "", true}, CallTextCase{"AB", "B", true},
        CallTextCase{"A-", "-", false}, CallTextCase{"+", "+", false},
        CallTextCase{"!AB+", "!", false}, CallTextCase{"AB+-C", "-", false}));

TEST(RpnToCallTextTest, LeavesSurplusOperandsOnTheStack) {
  ProgramState state;
  velmora::RpnToCallText(state, "ABC+");
  EXPECT_EQ(state.ResultText, "PLUS(B,C,FALSE)");
  EXPECT_EQ(DrainStack(state.Stack), std::vector<std::string>{"A"});
}

struct CutCase {
  std::string operators;  // between the operands of a chain A, B, C, ...
  // 255 alone does not tell a cut text from a complete one that just fits, so the flag below is
  // needed as well.
  std::size_t length;
  bool cut;
  friend std::ostream& operator<<(std::ostream& out, const CutCase& c) {
    return out << "operators " << c.operators;
  }
};

class CallTextLengthTest : public ::testing::TestWithParam<CutCase> {};

// A cut at 255 characters always leaves a parenthesis open; a complete call
// text, even of exactly 255 characters, never does.
TEST_P(CallTextLengthTest, IsCutAt255CharactersAndThenUnbalanced) {
  ProgramState state;
  ShortText rpn;
  velmora::InfixToRpn(state, Chain(GetParam().operators), rpn);
  velmora::RpnToCallText(state, rpn);
  EXPECT_TRUE(state.TranslationValid);
  EXPECT_EQ(state.ResultText.size(), GetParam().length);
  EXPECT_EQ(velmora::ParenthesesBalanced(state.ResultText), !GetParam().cut);
}

// Around its left operand, each call adds 22 characters for "/", 14 for "+" and 15 for "-" or "*",
// and the innermost A adds one. So 11 divisions give 11 * 22 + 1 = 243 and 12 would give 265.
// Sixteen "+" and two "-" give 224 + 30 + 1 = 255, which just fits; fifteen "+", one "-" and two
// "*" give 256, one too many.
INSTANTIATE_TEST_SUITE_P(
    Chains, CallTextLengthTest,
    ::testing::Values(CutCase{std::string(11, '/'), 243, false},
                      CutCase{std::string(12, '/'), 255, true},
                      CutCase{std::string(18, '+'), 253, false},
                      CutCase{std::string(19, '+'), 255, true},
                      CutCase{std::string(16, '+') + "--", 255, false},
                      CutCase{std::string(15, '+') + "-**", 255, true}));

TEST(CallTextLengthTest, ThirteenDivisionsKeepTheFirst255Characters) {
  ProgramState state;
  ShortText rpn;
  velmora::InfixToRpn(state, "A/B/C/D/E/F/G/H/A/B/C/D/E", rpn);
  velmora::RpnToCallText(state, rpn);
  std::string_view callText = state.ResultText.view();
  ASSERT_EQ(callText.size(), 255u);
  // The chain nests to the left, so the text opens with 12 times the 7 characters of "DIVIDE("
  // before the first operand.
  EXPECT_EQ(callText.substr(0, 7 * 12), [] {
    std::string opening;
    for (int call = 0; call < 12; ++call) opening += "DIVIDE(";
    return opening;
  }());
  // The 11 inner calls take 243 characters and the outermost "DIVIDE(" 7, so 5 of the 255 are left
  // for the start of ",E,FALSE,FALSE)". The outermost call is thus the one left open: 12 "(" but
  // 11 ")".
  EXPECT_EQ(callText.substr(250), ",E,FA");
  EXPECT_EQ(std::count(callText.begin(), callText.end(), '('), 12);
  EXPECT_EQ(std::count(callText.begin(), callText.end(), ')'), 11);
}

// --- evaluation ------------------------------------------------------------

class EvaluateRpnTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so neither the stack nor the results of one
  // evaluation reach the next.
  EvaluateRpnTest() {
    const char* values[] = {"2", "3", "4", "9", "-1.5", "0", "?", "bad"};
    for (int variable = 0; variable < 8; ++variable) state.Variables[variable] = values[variable];
  }
  ProgramState state;
};

struct EvaluationCase {
  std::string rpn;
  std::string value;
  bool valid;
  friend std::ostream& operator<<(std::ostream& out, const EvaluationCase& c) {
    return out << '"' << c.rpn << "\" to \"" << c.value << '"';
  }
};

// Takes its parameter through WithParamInterface because EvaluateRpnTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class EvaluateRpnCases : public EvaluateRpnTest,
                         public ::testing::WithParamInterface<EvaluationCase> {};

// With A=2, B=3, C=4, D=9, E=-1.5, F=0, G="?" and H="bad".
TEST_P(EvaluateRpnCases, Computes) {
  velmora::EvaluateRpn(state, Bytes(GetParam().rpn));
  // The expected value needs Bytes as well: the case "~" fails at its operator and leaves byte 171
  // in ResultText.
  EXPECT_EQ(state.ResultText, Bytes(GetParam().value));
  EXPECT_EQ(state.TranslationValid, GetParam().valid);
}

// Answers are compared as texts, so their form counts: the root of 9 is "3.", while 4 / 2 is "2".
// "ABC*+" computes 3 * 4 = 12, then 2 + 12 = 14. "h" gives "bad" without a library call, simply
// because that is the text of H, whereas "AF/" gives "bad" as the library's answer to a division
// by zero.
INSTANTIATE_TEST_SUITE_P(
    RpnTexts, EvaluateRpnCases,
    ::testing::Values(
        EvaluationCase{"ABC*+", "14", true}, EvaluationCase{"AB-C-", "-5", true},
        EvaluationCase{"CA/", "2", true}, EvaluationCase{"aB*", "6", true},
        EvaluationCase{"cA/", "2", true}, EvaluationCase{"A2*", "4", true},
        EvaluationCase{"C!", "24", true}, EvaluationCase{"A!!", "2", true},
        EvaluationCase{"B^", "9", true}, EvaluationCase{"E^", "2.25", true},
        EvaluationCase{"D~", "3.", true}, EvaluationCase{"DC-C+~", "3.", true},
        EvaluationCase{"DE*", "-13.5", true}, EvaluationCase{"AF/", "bad", true},
        EvaluationCase{"E!", "bad", true}, EvaluationCase{"BA-C-", "-3", true},
        EvaluationCase{"A", "2", true}, EvaluationCase{"AB", "3", true},
        EvaluationCase{"", "", true},
        // operands that name no variable stand for themselves
        EvaluationCase{"I", "I", true}, EvaluationCase{"x", "x", true},
        EvaluationCase{"h", "bad", true}, EvaluationCase{"i", "i", true},
        EvaluationCase{"?", "?", true}, EvaluationCase{" ", " ", true},
        // what the library answers for texts that are no numbers
        EvaluationCase{"GA+", "bad", true}, EvaluationCase{"HA*", "bad", true},
        EvaluationCase{"IA+", "bad", true}, EvaluationCase{"G", "?", true},
        // too few operands: the operator where the walk stopped
        EvaluationCase{"A-", "-", false}, EvaluationCase{"~", "~", false},
        EvaluationCase{"AB+*C", "*", false}));

TEST_F(EvaluateRpnTest, AnUnevenDivisionFillsTheText) {
  velmora::EvaluateRpn(state, "AB/");
  // 2 / 3 as a point and 254 sixes, 255 characters in all; the last digit is cut, not rounded up
  // to 7.
  EXPECT_EQ(state.ResultText, std::string(".").append(254, '6'));
}

// The command runs the evaluation on the call-text translation's leftovers;
// they stay below and change nothing.
TEST_F(EvaluateRpnTest, LeavesEntriesBelowItsOwnUntouched) {
  // Pops its result, TIMES(B,C,FALSE), and leaves the letter "A". The evaluation then leaves "2",
  // the value of A, above it, which is the order the drain shows.
  velmora::RpnToCallText(state, "ABC*");
  velmora::EvaluateRpn(state, "ABC*");
  EXPECT_EQ(state.ResultText, "12");
  EXPECT_EQ(DrainStack(state.Stack), (std::vector<std::string>{"2", "A"}));
}

TEST_F(EvaluateRpnTest, RunsShortWhereTheCallTextDid) {
  // The failure leaves the stack empty, and the next call needs that: the evaluation's "-" would
  // take an entry left here as its left operand and not run short.
  velmora::RpnToCallText(state, "AB+-C");
  velmora::EvaluateRpn(state, "AB+-C");
  EXPECT_FALSE(state.TranslationValid);
  EXPECT_EQ(state.ResultText, "-");
  EXPECT_TRUE(state.Stack.StackEmpty);
}

TEST_F(EvaluateRpnTest, KeepsTheVariablesAsTheyWere) {
  // A copy, so that a change made to state.Variables during the evaluation shows in the
  // comparison.
  auto before = state.Variables;
  velmora::EvaluateRpn(state, "AB+C*D/E-");
  EXPECT_EQ(state.Variables, before);
}

}  // namespace
