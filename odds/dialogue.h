#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "text/short_text.h"

// The dialogue both odds programs share: the start screen, the object and
// item prompts with their range checks, the results screen and the repeat
// question. The two variants, exact and floating point, differ only in what
// a Variant holds.
namespace odds {

// The two results of one cycle, as the variant writes them behind their
// lead-ins.
struct OddsTexts {
  ShortText Combinations;  // n! / (k! (n-k)!)
  ShortText Percentage;    // the chance of one guess, without its "%"
};

struct Variant {
  std::int16_t MaximumObjects;    // the largest n the variant can compute
  std::string_view GuessWording;  // "ONE" or "1", in "... IN ONE GUESS="
  bool ShowsWaitLine;             // the exact variant is slow enough to say so
  // The results for n objects picking k items, 2 <= n <= MaximumObjects and
  // 1 <= k <= n.
  OddsTexts (*Calculate)(int objectCount, int itemCount);
};

// The line the number prompts write for a count outside `lowest` to
// `highest` ("Must be from 2 to 145!"), or nothing for one inside.
std::optional<std::string> CountRefusal(std::int32_t typed, int lowest, int highest);

// The result lines of a cycle for n objects picking k items, as the
// results screen writes them (wrapping at column 80): the count and the
// percentage.
inline constexpr std::size_t ResultLineCount = 2;
std::array<std::string, ResultLineCount> ResultLines(int objectCount, int itemCount,
                                                     std::string_view guessWording,
                                                     const OddsTexts& results);

// The same lines for a pair that is refused, with nothing behind their "=":
// n and k as given (each shown as a message shows a text), or left empty
// when the input held no pair.
std::array<std::string, ResultLineCount> RefusedResultLines(std::string_view objects,
                                                            std::string_view items,
                                                            std::string_view guessWording);

// Runs cycles until the repeat question is answered "N" or "n", then ends
// the program with status 0.
[[noreturn]] void RunOdds(console::Console& console, const Variant& variant);

}  // namespace odds
