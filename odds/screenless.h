#pragma once

#include <string_view>

#include "console/line_streams.h"
#include "odds/dialogue.h"

// The odds programs without a screen: each pair of counts is read as the
// prompts read a typed number, refused with the prompts' own message, and
// answered with the two lines the results screen writes. No terminal, no
// key, no tone.

namespace odds {

// What a screenless run is to answer: one pair from the command line, or
// (fromInput) a pair on each line of standard input.
struct OddsRun {
  bool fromInput = false;
  std::string_view objects;  // n and k as typed
  std::string_view items;
};

// Prints the two result lines of each pair, two empty ones for a pair that
// is refused, so that a reader keeps its place. The status: 0 when every
// pair gave its results, 1 when one was refused or the output could not be
// written, each said in one line on standard error.
int RunOddsScreenless(const Variant& variant, const OddsRun& run,
                      const console::StandardStreams& streams);

}  // namespace odds
