// The odds programs' two faces on one table of pairs, run with each
// variant: what the screenless run prints for a pair must be what the
// dialogue shows for the same typing, written onto a window of its own, and
// a refusal must carry the prompt's own message.
#include "odds/screenless.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tests/support/memory_file.h"
#include "tests/support/odds_dialogue.h"

namespace testing_support {
namespace {

struct Printed {
  int status;
  std::string output;
  std::string error;
};

Printed RunScreenless(const odds::Variant& variant, const odds::OddsRun& run,
                      std::string_view input = "") {
  MemoryFile in(input), out, err;
  console::StandardStreams streams{in.descriptor(), out.descriptor(), err.descriptor(), false,
                                   "breskol"};
  int status = odds::RunOddsScreenless(variant, run, streams);
  return {status, out.Content(), err.Content()};
}

// The pairs as typed at the two prompts; "max" stands for the variant's
// largest object count.
struct PairCase {
  std::string objects;
  std::string items;
};

std::vector<PairCase> AcceptedPairs(const odds::Variant& variant) {
  std::string maximum = std::to_string(variant.MaximumObjects);
  std::string half = std::to_string(variant.MaximumObjects / 2);
  return {{"36", "6"}, {"2", "1"},      {"3", "1"},     {"10", "10"}, {"49", "6"},
          {"$24", "$6"}, {"+36", "1"}, {maximum, "1"}, {maximum, half}, {"200", "100"}};
}

TEST_P(SharedDialogueTest, ScreenlessPairsPrintTheLinesTheResultsScreenShows) {
  for (const PairCase& pair : AcceptedPairs(*GetParam())) {
    if (console::NumberValue(pair.objects) > GetParam()->MaximumObjects) continue;
    SCOPED_TRACE(pair.objects + " " + pair.items);
    OddsSession session;
    session.terminal.Type(pair.objects + "\r" + pair.items + "\rn\r");
    ASSERT_EQ(session.Run(*GetParam()), 0);

    Printed printed = RunScreenless(*GetParam(), {false, pair.objects, pair.items});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.error, "");
    // The results screen: the window cleared, two empty lines, the results.
    console::Screen window;
    window.SetWindow(1, 7, 80, 25);
    window.WriteLineEnd();
    window.WriteLineEnd();
    std::string_view lines = printed.output;
    int count = 0;
    for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos; ++count) {
      window.Write(lines.substr(0, end));
      window.WriteLineEnd();
      lines.remove_prefix(end + 1);
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines, "") << "the last line ends with LF";
    for (int row = 7; row < window.ScreenRow(); ++row) {
      EXPECT_EQ(session.Row(row), window.Row(row)) << "row " << row;
    }
    EXPECT_EQ(session.Row(window.ScreenRow()).substr(0, RepeatQuestion.size()), RepeatQuestion);
  }
}

// The two result lines of a refused pair, their results empty, which keep
// a reader that takes two lines a pair in step.
std::string RefusedPair(const odds::Variant& variant, std::string_view objects,
                        std::string_view items) {
  std::string lines = "TOTAL POSSIBLE COMBINATIONS WITH ";
  lines.append(objects).append(" OBJECTS PICKING ").append(items).append(" ITEMS=\n");
  lines.append("ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN ");
  return lines.append(variant.GuessWording).append(" GUESS=\n");
}

// A refused count gets the line the prompts write below it, after the
// count as typed, and its pair two empty result lines.
TEST_P(SharedDialogueTest, ScreenlessRefusalsCarryThePromptsMessage) {
  const std::string tooMany = std::to_string(GetParam()->MaximumObjects + 1);
  const PairCase refused[] = {{tooMany, "1"}, {"1", "1"},  {"0", "1"},  {"-5", "1"},
                              {"65572", "1"}, {"36", "0"}, {"36", "37"}, {"36", "65542"}};
  for (const PairCase& pair : refused) {
    SCOPED_TRACE(pair.objects + " " + pair.items);
    bool itemRefused = pair.objects == "36";
    OddsSession session;
    session.terminal.Type(pair.objects + "\r");
    if (itemRefused) session.terminal.Type(pair.items + "\r");
    session.terminal.Type("2\r").Type(itemRefused ? "" : "1\r").Type("n\r");
    ASSERT_EQ(session.Run(*GetParam()), 0);
    std::size_t keys = pair.objects.size() + 1 + (itemRefused ? pair.items.size() + 1 : 0);
    std::string message = session.RowAtKey(keys, itemRefused ? 10 : 9);
    message.erase(message.find_last_not_of(' ') + 1);

    Printed printed = RunScreenless(*GetParam(), {false, pair.objects, pair.items});
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.output, RefusedPair(*GetParam(), pair.objects, pair.items));
    EXPECT_EQ(printed.error,
              "breskol: " + (itemRefused ? pair.items : pair.objects) + ": " + message + "\n");
  }
}

// Each line of standard input is a pair; lines of blanks are skipped, and a
// refused line is named by its number while the others are answered: every
// other line has its two result lines, their results empty where it is
// refused, and n and k too where it holds no pair. What is no text is shown
// as a message shows it.
TEST_P(SharedDialogueTest, ScreenlessPairsFromStandardInputAreAnsweredLineByLine) {
  Printed printed = RunScreenless(*GetParam(), {true, {}, {}},
                                  "36 6\r\n\n  \t \n abc 6\n3\n2 1 1\n\t10   10\n1 1\n\x01\xff 3");
  Printed first = RunScreenless(*GetParam(), {false, "36", "6"});
  Printed second = RunScreenless(*GetParam(), {false, "10", "10"});
  const odds::Variant& variant = *GetParam();
  EXPECT_EQ(printed.output, first.output + RefusedPair(variant, "abc", "6") +
                                RefusedPair(variant, "", "") + RefusedPair(variant, "", "") +
                                second.output + RefusedPair(variant, "1", "1") +
                                RefusedPair(variant, "\\x01\\xFF", "3"));
  EXPECT_EQ(printed.error,
            "breskol: line 4: abc: not a number\n"
            "breskol: line 5: not a pair of numbers N K\n"
            "breskol: line 6: not a pair of numbers N K\n"
            "breskol: line 8: 1: Must be from 2 to " +
                std::to_string(GetParam()->MaximumObjects) + "!\n"
                "breskol: line 9: \\x01\\xFF: not a number\n");
  EXPECT_EQ(printed.status, 1);
}

// Only the first 1024 bytes of a line are read: a pair with more blanks
// behind it than that is refused, as what follows might be a third word.
TEST_P(SharedDialogueTest, ScreenlessLinesLongerThan1024BytesHoldNoPair) {
  const std::string pair = "36 6";
  Printed printed = RunScreenless(*GetParam(), {true, {}, {}},
                                  pair + std::string(1024 - pair.size(), ' ') + "\n" + pair +
                                      std::string(1025 - pair.size(), ' ') + "\n");
  EXPECT_EQ(printed.output, RunScreenless(*GetParam(), {false, "36", "6"}).output +
                                RefusedPair(*GetParam(), "", ""));
  EXPECT_EQ(printed.error, "breskol: line 2: not a pair of numbers N K\n");
  EXPECT_EQ(printed.status, 1);
}

// Memory that runs out in a calculation ends the run after the answers so
// far, with the reason and status 1.
TEST_P(SharedDialogueTest, ScreenlessMemoryShortInACalculationIsAFailure) {
  static const odds::Variant* variant = nullptr;
  variant = GetParam();
  odds::Variant shortOfMemory = *GetParam();
  shortOfMemory.Calculate = [](int objects, int items) {
    if (objects == 49) throw std::bad_alloc();
    return variant->Calculate(objects, items);
  };
  Printed printed = RunScreenless(shortOfMemory, {true, {}, {}}, "36 6\n49 6\n10 10\n");
  EXPECT_EQ(printed.output, RunScreenless(*GetParam(), {false, "36", "6"}).output);
  EXPECT_EQ(printed.error, "breskol: out of memory\n");
  EXPECT_EQ(printed.status, 1);
}

}  // namespace
}  // namespace testing_support
