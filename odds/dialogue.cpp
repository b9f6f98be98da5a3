#include "odds/dialogue.h"

#include <optional>
#include <string>

#include "console/line_streams.h"

namespace odds {

using console::Console;
using console::TextMode;

namespace {

// The explanation under the title, one screen row each; rows 2 to 5 fill
// all 80 columns, so their trailing blanks belong to them.
constexpr std::string_view Explanation[] = {
    "THIS PROGRAM CAN HELP YOU CALCULATE THE ODDS OF LOTTERIES OR OTHER EVENTS.  SAY ",
    "THERE IS A LOTTERY WITH #'s RANGING FROM 1 TO 36.  YOU ENTER 36 FOR # OF OB-    ",
    "JECTS.  IF YOU MUST PICK 6 #'s OUT OF THE 36, YOU ENTER 6 WHEN THE COMPUTER ASKS",
    "FOR # OF ITEMS PICKING FROM OBJECTS.  THE COMPUTER WILL TELL YOU HOW MANY TOTAL ",
    "POSSIBLE CHOICES YOU HAVE AND THE ODDS AT GETTING THE RIGHT COMBINATION.",
};

// What lives through the whole run. Each cycle sets both counts before it
// reads them.
struct ProgramState {
  std::int16_t ObjectCount{};  // n
  std::int16_t ItemCount{};    // k
  ShortText Answer;            // the answer to the repeat question
};

void RefuseNumber(Console& console) { console.Tone(40, 100, console::ToneKind::Refusal); }

// On the console as it starts, blank.
void ShowStartScreen(Console& console) {
  console.SetColour(7);
  console.WriteAt(32, 1, "BRESKOL");
  int row = 2;
  for (std::string_view line : Explanation) console.WriteAt(1, row++, line);
  console.SetWindow(1, 7, 80, 25);
}

// Asks with `prompt` until a number from `lowest` to `highest` is typed.
// A malformed number reads as 0 and fails the range test too, but its
// message is not written, nor the rest of its line dropped, while its error
// is latched.
std::int16_t ReadCount(Console& console, std::string_view prompt, std::int16_t lowest,
                       std::int16_t highest) {
  for (;;) {
    console.Write(prompt);
    std::int32_t typed = console.ReadNumber();
    console.DropRestOfLine();
    std::optional<std::string> refusal = CountRefusal(typed, lowest, highest);
    if (refusal) {
      console.WriteLine(*refusal);
      RefuseNumber(console);
    }
    // Taken on every pass, so that no error outlives its prompt.
    int inputError = console.TakeErrorCode();
    if (!refusal && inputError == 0) return static_cast<std::int16_t>(typed);
  }
}

void ShowWaitLine(Console& console) {
  console.SetColour(21);
  console.WriteLine("Please wait---Calculating odds!");
  console.SetColour(7);
  console.ShowScreen();  // seen while the calculation runs
}

void ShowResults(Console& console, const ProgramState& state, std::string_view guessWording,
                 const OddsTexts& results) {
  console.ClearWindow();
  console.WriteLineEnd();
  console.WriteLineEnd();
  for (const std::string& line :
       ResultLines(state.ObjectCount, state.ItemCount, guessWording, results)) {
    console.WriteLine(line);
  }
}

}  // namespace

// The typed value is range-checked in full, before it is narrowed to 16
// bits, so that a number beyond 16 bits is refused instead of being taken
// as the number its low 16 bits happen to make.
std::optional<std::string> CountRefusal(std::int32_t typed, int lowest, int highest) {
  if (lowest <= typed && typed <= highest) return std::nullopt;
  return "Must be from " + std::to_string(lowest) + " to " + std::to_string(highest) + "!";
}

namespace {

// `chance` is the percentage with its "%".
std::array<std::string, ResultLineCount> LinesOf(std::string_view objects, std::string_view items,
                                                 std::string_view guessWording,
                                                 std::string_view combinations,
                                                 std::string_view chance) {
  std::string count = "TOTAL POSSIBLE COMBINATIONS WITH ";
  count.append(objects).append(" OBJECTS PICKING ").append(items).append(" ITEMS=");
  count.append(combinations);
  std::string odds = "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN ";
  odds.append(guessWording).append(" GUESS=").append(chance);
  return {count, odds};
}

}  // namespace

std::array<std::string, ResultLineCount> ResultLines(int objectCount, int itemCount,
                                                     std::string_view guessWording,
                                                     const OddsTexts& results) {
  return LinesOf(std::to_string(objectCount), std::to_string(itemCount), guessWording,
                 results.Combinations, std::string(results.Percentage.view()) + "%");
}

std::array<std::string, ResultLineCount> RefusedResultLines(std::string_view objects,
                                                            std::string_view items,
                                                            std::string_view guessWording) {
  return LinesOf(console::ShownOnOneLine(objects), console::ShownOnOneLine(items), guessWording,
                 "", "");
}

void RunOdds(Console& console, const Variant& variant) {
  ProgramState state;
  ShowStartScreen(console);
  // A mistyped number must only ask again, never stop the program. Only a
  // number read at a prompt can fail, and each prompt takes its own error,
  // so the start screen and the empty line of each cycle, which the
  // console's first mode (stop) would cover, need no mode of their own.
  console.SetTextMode(TextMode::Latched);
  // Only the exact answers "N" and "n" end the run; "NO" starts another cycle.
  while (state.Answer != "N" && state.Answer != "n") {
    console.WriteLineEnd();
    state.ObjectCount =
        ReadCount(console, "# OF OBJECTS YOU MUST PICK FROM ?", 2, variant.MaximumObjects);
    state.ItemCount =
        ReadCount(console, "# OF ITEMS PICKING FROM OBJECTS ?", 1, state.ObjectCount);
    if (variant.ShowsWaitLine) ShowWaitLine(console);
    OddsTexts results = variant.Calculate(state.ObjectCount, state.ItemCount);
    ShowResults(console, state, variant.GuessWording, results);
    console.Write("CALCULATE MORE ODDS (Y/N)?");
    state.Answer = console.ReadLine(ShortText::Capacity);
  }
  console.Exit(0);
}

}  // namespace odds
