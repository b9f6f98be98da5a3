// The odds programs' texts, runs on the scripted terminal, and both editions' dialogue tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_terminal.h"
#include "odds/dialogue.h"

namespace testing_support {

inline constexpr std::string_view Title = "BRESKOL";
inline constexpr std::string_view ExplanationRows[] = {
    "THIS PROGRAM CAN HELP YOU CALCULATE THE ODDS OF LOTTERIES OR OTHER EVENTS.  SAY ",
    "THERE IS A LOTTERY WITH #'s RANGING FROM 1 TO 36.  YOU ENTER 36 FOR # OF OB-    ",
    "JECTS.  IF YOU MUST PICK 6 #'s OUT OF THE 36, YOU ENTER 6 WHEN THE COMPUTER ASKS",
    "FOR # OF ITEMS PICKING FROM OBJECTS.  THE COMPUTER WILL TELL YOU HOW MANY TOTAL ",
    "POSSIBLE CHOICES YOU HAVE AND THE ODDS AT GETTING THE RIGHT COMBINATION.        ",
};
inline constexpr std::string_view ObjectPrompt = "# OF OBJECTS YOU MUST PICK FROM ?";
inline constexpr std::string_view ItemPrompt = "# OF ITEMS PICKING FROM OBJECTS ?";
inline constexpr std::string_view RepeatQuestion = "CALCULATE MORE ODDS (Y/N)?";

// A scripted terminal that also keeps every screen the program showed
// without waiting for a key (a line shown during a calculation).
class WatchingTerminal : public console::ScriptedTerminal {
 public:
  void Show(const console::Screen& screen) override { shown_.push_back(screen); }
  const std::vector<console::Screen>& Shown() const { return shown_; }

 private:
  std::vector<console::Screen> shown_;
};

// The screen rows a line of `text` fills when written with its line end
// from column 1: 80 columns each, the last one padded. A line of exactly 80
// characters wraps before its line end, which leaves an empty row.
inline std::vector<std::string> LineRows(std::string_view text) {
  std::vector<std::string> rows;
  for (std::size_t start = 0; start <= text.size(); start += 80) {
    std::string row(text.substr(start, 80));
    row.resize(80, ' ');
    rows.push_back(row);
  }
  return rows;
}

inline std::string Padded(std::string_view text) { return LineRows(text).front(); }

// One run of an odds program on a script of typed keys.
struct OddsSession {
  // The exit status, or -1 when the program wanted more keys than typed.
  int Run(const odds::Variant& variant) {
    try {
      odds::RunOdds(console, variant);
    } catch (const console::ProgramExit& exit) {
      return exit.status;
    } catch (const console::ScriptExhausted&) {
      ADD_FAILURE() << "the program asked for a key after the script ended";
    }
    return -1;
  }

  // The screen row now, or as it stood when the program waited for key
  // `keyIndex` (0 for the first key of the script).
  std::string Row(int row) const { return console.screen().Row(row); }
  std::string RowAtKey(std::size_t keyIndex, int row) const {
    return terminal.ScreensAtKeys().at(keyIndex).Row(row);
  }

  // Expects `rows` on the screen from screen row `first` on.
  void ExpectRows(int first, const std::vector<std::string>& rows) const {
    for (std::size_t index = 0; index < rows.size(); ++index) {
      EXPECT_EQ(Row(first + static_cast<int>(index)), rows[index]) << "row " << first + index;
    }
  }

  WatchingTerminal terminal;
  console::Console console{terminal};
};

// The results a cycle for n and k shows from screen row 9 on: the count
// line, the percentage line and the repeat question answered "n".
inline std::vector<std::string> ResultRows(int objects, int items, std::string_view guessWording,
                                           std::string_view count, std::string_view percentage) {
  std::vector<std::string> rows =
      LineRows("TOTAL POSSIBLE COMBINATIONS WITH " + std::to_string(objects) + " OBJECTS PICKING " +
             std::to_string(items) + " ITEMS=" + std::string(count));
  for (const std::string& row :
       LineRows("ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN " + std::string(guessWording) +
              " GUESS=" + std::string(percentage) + "%")) {
    rows.push_back(row);
  }
  rows.push_back(Padded(std::string(RepeatQuestion) + "n"));
  return rows;
}

// Runs one cycle of n picking k, answered "n", and expects its results on
// the screen from row 9, under the two empty rows the results screen opens
// with.
inline void ExpectOneCycle(OddsSession& session, const odds::Variant& variant, int objects,
                           int items, std::string_view guessWording, std::string_view count,
                           std::string_view percentage) {
  session.terminal.Type(std::to_string(objects) + "\r" + std::to_string(items) + "\rn\r");
  EXPECT_EQ(session.Run(variant), 0);
  EXPECT_EQ(session.Row(7), Padded(""));
  EXPECT_EQ(session.Row(8), Padded(""));
  session.ExpectRows(9, ResultRows(objects, items, guessWording, count, percentage));
}

// The dialogue tests of odds/dialogue_test.cpp, which each variant's test
// program instantiates with its Variant.
class SharedDialogueTest : public ::testing::TestWithParam<const odds::Variant*> {};

}  // namespace testing_support
