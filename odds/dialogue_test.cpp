// The dialogue both odds programs share, run with each variant: the test
// program of a variant instantiates these tests with it.
#include "tests/support/odds_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "odds/screenless.h"
#include "tests/support/memory_file.h"
#include "tests/support/open_descriptors.h"

namespace testing_support {
namespace {

using console::ToneKind;
using console::ToneRecord;

// The same 40, 100 and Refusal kind that ReadCount sounds for a refused number; `keysReadBefore`
// pins the moment by how many keys had been read by then.
constexpr ToneRecord RefusalTone(std::size_t keysReadBefore) {
  return ToneRecord{40, 100, ToneKind::Refusal, keysReadBefore};
}

// The screen row that a prompt and the keys echoed behind it leave, padded so that it compares
// with a whole row.
std::string Typed(std::string_view prompt, std::string_view typed) {
  return Padded(std::string(prompt) + std::string(typed));
}

// The window set after the explanation begins at row 7. Each cycle first writes a line end, which
// leaves row 7 empty and puts the prompt on row 8.
TEST_P(SharedDialogueTest, StartsWithTheExplanationAndTheFirstPromptOnRowEight) {
  OddsSession session;
  session.terminal.Type("3\r1\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  const console::Screen& first = session.terminal.ScreensAtKeys().at(0);
  EXPECT_EQ(first.Row(1), Padded(std::string(31, ' ') + std::string(Title)));
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(first.Row(row), ExplanationRows[row - 2]);
  EXPECT_EQ(first.Row(7), Padded(""));
  EXPECT_EQ(first.Row(8), Padded(ObjectPrompt));
  // The object prompt is 33 characters long, so the cursor waits in column 34.
  EXPECT_EQ(first.ScreenColumn(), 34);
  EXPECT_EQ(first.ScreenRow(), 8);
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(first.At(column, row).attribute, 7) << column << "," << row;
    }
  }
}

// Title and explanation lie above the window (rows 7 to 25), so neither clearing nor scrolling it
// may touch them. The test looks at the screen before every key, not just at the last one.
TEST_P(SharedDialogueTest, TheExplanationStaysThroughEveryCycleAndScroll) {
  OddsSession session;
  session.terminal.Type("36\r6\rY\r");
  // Each refusal takes two rows, the prompt with its echo and the message; twelve make 24, more
  // than the window's 19.
  for (int refused = 0; refused < 12; ++refused) session.terminal.Type("0\r");  // scrolls
  session.terminal.Type("3\r1\r\r2\r1\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_EQ(session.terminal.KeysLeft(), 0u);
  for (const console::Screen& screen : session.terminal.ScreensAtKeys()) {
    ASSERT_EQ(screen.Row(1), Padded(std::string(31, ' ') + std::string(Title)));
    for (int row = 2; row <= 6; ++row) ASSERT_EQ(screen.Row(row), ExplanationRows[row - 2]);
  }
  // The results screen clears the window and skips two rows, so the count line stands on row 9.
  // The 2 shows that the last cycle, begun by an empty answer, really ran.
  EXPECT_EQ(session.Row(9).substr(0, 50), "TOTAL POSSIBLE COMBINATIONS WITH 2 OBJECTS PICKING");
}

// What the object and item prompts take from the typed lines.
struct TakenCase {
  const char* typed;  // both prompts' typing
  int objects;
  int items;
  // Tones expected over both prompts, whether or not a message came with them.
  std::size_t refusals;
};

// Each case goes through both prompts and must leave exactly "n" for the repeat question. The wide
// numbers are chosen to look valid once cut to 16 bits: 65572 - 65536 = 36, -65500 + 65536 = 36
// and 65542 - 65536 = 6. "$24" is hexadecimal for 36.
TEST_P(SharedDialogueTest, TakesTheNumbersAsTyped) {
  const TakenCase cases[] = {
      {"36\r6\r", 36, 6, 0},
      {"\r  \r36\r\r6\r", 36, 6, 0},       // an empty line is no input
      {"36 6\r7\r", 36, 7, 0},             // the rest of a good line is dropped
      {"10\t5\r6\r", 10, 6, 0},           // a Tab parts numbers as a blank does
      {"abc\r36\r6\r", 36, 6, 1},          // letters: the tone and the prompt again
      {"abc 36\r6\r", 36, 6, 1},           // ...and the next word is read at once
      {"0 3\r36\r6\r", 36, 6, 1},          // a refused number's line is dropped too
      {"36\r- 6\r", 36, 6, 1},             // a lone sign is no number
      {"36\r4 x\r", 36, 4, 0},
      {"2147483648\r36\r6\r", 36, 6, 1},   // beyond 32 bits
      {"65572\r36\r6\r", 36, 6, 1},        // beyond 16 bits: refused, never taken as 36
      {"-65500\r36\r6\r", 36, 6, 1},
      {"36\r65542\r6\r", 36, 6, 1},        // would be 6 in 16 bits
      {"$24\r$6\r", 36, 6, 0},
      {"2\r2\r", 2, 2, 0},
      {"3\r1\r", 3, 1, 0},
  };
  for (const TakenCase& taken : cases) {
    SCOPED_TRACE(taken.typed);
    OddsSession session;
    session.terminal.Type(taken.typed).Type("n\r");
    EXPECT_EQ(session.Run(*GetParam()), 0);
    // A prompt that took too few or too many words would shift the later answers and leave keys
    // unread or run out of them.
    EXPECT_EQ(session.terminal.KeysLeft(), 0u);
    const std::string countLine = "TOTAL POSSIBLE COMBINATIONS WITH " +
                                  std::to_string(taken.objects) + " OBJECTS PICKING " +
                                  std::to_string(taken.items) + " ITEMS=";
    // Only the part up to "ITEMS=" is compared here, as the text behind it comes from the
    // variant's own Calculate.
    EXPECT_EQ(session.Row(9).substr(0, countLine.size()), countLine) << session.Row(9);
    EXPECT_EQ(session.terminal.Tones().size(), taken.refusals);
    for (const ToneRecord& tone : session.terminal.Tones()) {
      // Comparing with the tone's own key count leaves the moment open and checks just the two
      // numbers and the kind.
      EXPECT_EQ(tone, RefusalTone(tone.keysReadBefore));
    }
  }
}

// The limit comes from the variant, so `maximum + 1` tests the upper edge of whichever one is
// running, and 1 tests the lower edge.
TEST_P(SharedDialogueTest, RefusesObjectCountsOutOfRangeWithMessageAndTone) {
  const int maximum = GetParam()->MaximumObjects;
  const std::string message = "Must be from 2 to " + std::to_string(maximum) + "!";
  for (const std::string& typed : {std::string("1"), std::string("0"), std::string("-5"),
                                   std::to_string(maximum + 1), std::string("65572"),
                                   std::string("-65500"), std::string("2147483647")}) {
    SCOPED_TRACE(typed);
    OddsSession session;
    session.terminal.Type(typed + "\r").Type("3\r1\rn\r");
    EXPECT_EQ(session.Run(*GetParam()), 0);
    // The screen as the program waits for the "3".
    const std::size_t keysTyped = typed.size() + 1;
    // The keys read so far are the number and its Enter, 6 for "65572". By then the echo is on row
    // 8, the message on row 9 and the new prompt on row 10.
    EXPECT_EQ(session.RowAtKey(keysTyped, 8), Typed(ObjectPrompt, typed));
    EXPECT_EQ(session.RowAtKey(keysTyped, 9), Padded(message));
    EXPECT_EQ(session.RowAtKey(keysTyped, 10), Padded(ObjectPrompt));
    ASSERT_EQ(session.terminal.Tones().size(), 1u);
    EXPECT_EQ(session.terminal.Tones()[0], RefusalTone(keysTyped));
  }
}

// Picking 1 item keeps the expected count simple: there are n ways to pick one of n, so the line
// must end in the maximum itself.
TEST_P(SharedDialogueTest, AcceptsTheLargestObjectCount) {
  const std::string maximum = std::to_string(GetParam()->MaximumObjects);
  OddsSession session;
  session.terminal.Type(maximum + "\r1\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_TRUE(session.terminal.Tones().empty());
  EXPECT_EQ(session.Row(9), Padded("TOTAL POSSIBLE COMBINATIONS WITH " + maximum +
                                   " OBJECTS PICKING 1 ITEMS=" + maximum));
}

// The upper limit is the object count just typed, not a constant: 37 is one too many for 36. 65537
// would pass as 1 if it were cut to 16 bits before the range test.
TEST_P(SharedDialogueTest, RefusesItemCountsOutsideOneToTheObjectCount) {
  for (const std::string typed : {"0", "37", "-1", "65537"}) {
    SCOPED_TRACE(typed);
    OddsSession session;
    session.terminal.Type("36\r" + typed + "\r").Type("36\rn\r");
    EXPECT_EQ(session.Run(*GetParam()), 0);
    // "36" and its Enter are 3 keys, then come the refused number and its own Enter: 3 + 2 + 1 = 6
    // for "37".
    const std::size_t keysTyped = 3 + typed.size() + 1;
    EXPECT_EQ(session.RowAtKey(keysTyped, 9), Typed(ItemPrompt, typed));
    EXPECT_EQ(session.RowAtKey(keysTyped, 10), Padded("Must be from 1 to 36!"));
    EXPECT_EQ(session.RowAtKey(keysTyped, 11), Padded(ItemPrompt));
    ASSERT_EQ(session.terminal.Tones().size(), 1u);
    EXPECT_EQ(session.terminal.Tones()[0], RefusalTone(keysTyped));
    // The three blanks are part of the check: they prove that no further digit follows the 1.
    EXPECT_EQ(session.Row(9).substr(0, 65),
              "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 36 ITEMS=1   ");
  }
}

// A malformed number leaves an input error latched, and the message written meanwhile does not
// appear. The next prompt therefore follows directly on the row below, where a range refusal would
// have its message.
TEST_P(SharedDialogueTest, LettersGiveTheToneAndThePromptAgainWithoutAMessage) {
  OddsSession session;
  session.terminal.Type("abc\r36\rx6\r6\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  // As the program waits for the last "6".
  EXPECT_EQ(session.RowAtKey(10, 8), Typed(ObjectPrompt, "abc"));
  EXPECT_EQ(session.RowAtKey(10, 9), Typed(ObjectPrompt, "36"));
  EXPECT_EQ(session.RowAtKey(10, 10), Typed(ItemPrompt, "x6"));
  EXPECT_EQ(session.RowAtKey(10, 11), Padded(ItemPrompt));
  // "abc" and Enter make 4 keys, "36" and Enter bring them to 7, "x6" and Enter to 10; each tone
  // sounds before another key is read.
  EXPECT_EQ(session.terminal.Tones(), (std::vector{RefusalTone(4), RefusalTone(10)}));
}

// The keys typed while the terminal is too small are refused and reach no
// prompt; grown again, the line goes on with what was typed before.
TEST_P(SharedDialogueTest, ATerminalShrunkMidLineKeepsWhatWasTyped) {
  OddsSession session;
  session.terminal.Type("3").Resize(79, 25).Type("9\r").Resize(80, 25).Type("6\r6\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_EQ(session.RowAtKey(1, 1).substr(0, 12), "Needs 80x25;");
  EXPECT_EQ(session.RowAtKey(3, 8), Typed(ObjectPrompt, "3"));
  EXPECT_EQ(session.Row(9).substr(0, 53), "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6");
  EXPECT_EQ(session.terminal.Tones(), (std::vector{ToneRecord{880, 15, ToneKind::Refusal, 2},
                                                   ToneRecord{880, 15, ToneKind::Refusal, 3}}));
}

// The latched error also keeps the rest of the line from being dropped, so "36" is still waiting
// when the object prompt is written again.
TEST_P(SharedDialogueTest, TheWordAfterMistypedLettersAnswersTheNextPrompt) {
  OddsSession session;
  session.terminal.Type("abc 36\r6\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_EQ(session.RowAtKey(7, 8), Typed(ObjectPrompt, "abc 36"));
  // The waiting 36 is taken without new typing, so nothing is echoed and no Enter moves the cursor
  // on: the item prompt lands right behind the second object prompt.
  EXPECT_EQ(session.RowAtKey(7, 9), Typed(ObjectPrompt, ItemPrompt));
}

// A pasted answer is typed text: its line end is refused aloud and answers
// nothing; the Enter typed after it does.
TEST_P(SharedDialogueTest, APasteTypesTheAnswerAndItsLineEndIsRefused) {
  OddsSession session;
  session.terminal.Paste("3\r6").Type("\r6\r").Paste("n\r").Type("\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_EQ(session.terminal.KeysLeft(), 0u);
  EXPECT_EQ(session.Row(9).substr(0, 53), "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6");
  EXPECT_EQ(session.terminal.Tones(), (std::vector<ToneRecord>{{880, 15, ToneKind::Refusal, 2},
                                                               {880, 15, ToneKind::Refusal, 8}}));
}

// The answer is compared whole and case by case, so a blank before the "n" or a letter after it
// starts another cycle.
TEST_P(SharedDialogueTest, OnlyNAndLowerCaseNEndTheProgram) {
  struct AnswerCase {
    const char* answer;
    bool ends;
  };
  const AnswerCase answers[] = {{"N", true},   {"n", true},  {"Y", false}, {"y", false},
                                {"no", false}, {"NO", false}, {" ", false}, {"", false},
                                {" n", false}};
  for (const AnswerCase& answer : answers) {
    SCOPED_TRACE(answer.answer);
    OddsSession session;
    session.terminal.Type("3\r1\r").Type(answer.answer).Type("\r");
    session.terminal.Type("2\r1\rn\r");
    EXPECT_EQ(session.Run(*GetParam()), 0);
    // The second cycle's typing, "2", "1" and "n" with their Enters, is 6 keys; they stay unread
    // if the first answer ended the run.
    EXPECT_EQ(session.terminal.KeysLeft(), answer.ends ? 6u : 0u);
    if (answer.ends) continue;
    // The next cycle opens below the old results with an empty line.
    const std::size_t nextCycle = 4 + std::string_view(answer.answer).size() + 1;
    // The odds line wraps over a number of rows that depends on the variant's percentage text, so
    // the question is searched for from row 9 down.
    int question = 9;
    while (question < 25 && session.RowAtKey(nextCycle, question).substr(0, 26) != RepeatQuestion) {
      ++question;
    }
    EXPECT_EQ(session.RowAtKey(nextCycle, question), Typed(RepeatQuestion, answer.answer));
    // Enter after the answer moves to this row, and the line end that opens a cycle leaves it
    // empty.
    EXPECT_EQ(session.RowAtKey(nextCycle, question + 1), Padded(""));
    EXPECT_EQ(session.RowAtKey(nextCycle, question + 2), Padded(ObjectPrompt));
  }
}

// Backspace and Esc on a line with nothing typed erase nothing: the prompt
// stays whole, its "?" included, and the cursor stays behind it.
TEST_P(SharedDialogueTest, BackspaceOnAnEmptyLineLeavesThePromptWhole) {
  OddsSession session;
  session.terminal.Type("\b\b\x1b" "36\r\b6\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  const console::Screen& beforeTheDigits = session.terminal.ScreensAtKeys().at(3);
  EXPECT_EQ(beforeTheDigits.Row(8), Padded(ObjectPrompt));
  EXPECT_EQ(beforeTheDigits.ScreenColumn(), 34);
  EXPECT_EQ(session.RowAtKey(7, 9), Padded(ItemPrompt));
  EXPECT_EQ(session.Row(9).substr(0, 67),
            "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792");
  EXPECT_TRUE(session.terminal.Tones().empty());
}

// The odds programs open nothing: their dialogue, refusals and mistyped
// letters included, and their screenless run leave the descriptors as
// they were.
TEST_P(SharedDialogueTest, LeavesTheDescriptorsAsTheyWere) {
  MemoryFile input("36 6\n1 1\nx\n"), output, error;
  Descriptors before = OpenDescriptors();
  OddsSession session;
  session.terminal.Type("0\rabc\r36\r99\r6\rY\r2\r1\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  EXPECT_EQ(OpenDescriptors(), before) << "after the dialogue";
  const console::StandardStreams streams{input.descriptor(), output.descriptor(),
                                         error.descriptor(), false, "odds"};
  odds::RunOddsScreenless(*GetParam(), {true, "", ""}, streams);
  EXPECT_EQ(OpenDescriptors(), before) << "after the screenless run";
  EXPECT_FALSE(output.Content().empty());
}

// The window runs to the bottom row: the ninth refused count leaves its
// message on row 24 and the prompt on row 25, the window having scrolled.
TEST_P(SharedDialogueTest, TheWindowRunsToTheBottomRow) {
  OddsSession session;
  for (int refused = 0; refused < 9; ++refused) session.terminal.Type("0\r");
  session.terminal.Type("3\r1\rn\r");
  EXPECT_EQ(session.Run(*GetParam()), 0);
  const console::Screen& afterNine = session.terminal.ScreensAtKeys().at(18);
  EXPECT_EQ(afterNine.Row(24),
            Padded("Must be from 2 to " + std::to_string(GetParam()->MaximumObjects) + "!"));
  EXPECT_EQ(afterNine.Row(25), Padded(ObjectPrompt));
  EXPECT_EQ(afterNine.Row(7), Typed(ObjectPrompt, "0")) << "the first prompt scrolled up a row";
}

}  // namespace
}  // namespace testing_support
