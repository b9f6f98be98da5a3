/*
 * Checks the terminal size functions with tables of cases, comparing whole strings and rows, so a
 * change of wording, blanks or line breaks in the texts has to be made here too. Sizes are written
 * columns first, as in TerminalSize, while the resize request carries rows first. The inputs are
 * plain values handed to the functions, so no case depends on the terminal or the environment the
 * tests run in.
 */
#include "console/terminal_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

TEST(WindowSizeRequest, AsksForTheScreensSizeWithoutShrinkingTheTerminal) {
  struct Case {
    TerminalSize now;
    const char* request;
  };
  // In turn: one row short, both dimensions short, wider than needed but a row short, and taller
  // than needed but a column short. The larger dimension has to come through unchanged.
  const Case cases[] = {
      {{80, 24}, "\x1b[8;25;80t"},
      {{70, 20}, "\x1b[8;25;80t"},
      {{120, 24}, "\x1b[8;25;120t"},
      {{79, 40}, "\x1b[8;40;80t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now.columns) + "x" + std::to_string(c.now.rows));
    EXPECT_EQ(WindowSizeRequest(c.now), c.request);
  }
}

TEST(MultiplexerOf, TellsTmuxAndScreenByTheirVariablesOrTheTerminalType) {
  struct Case {
    const char* tmux;
    const char* sty;
    const char* term;
    Multiplexer multiplexer;
  };
  // The first case has a TERM that alone would mean GNU screen, so it holds only while TMUX is
  // looked at before it. The case with two empty strings tells a variable set to nothing from one
  // that names a session.
  const Case cases[] = {
      {"/tmp/tmux-1000/default,4242,0", nullptr, "screen", Multiplexer::Tmux},
      {nullptr, nullptr, "tmux-256color", Multiplexer::Tmux},
      {nullptr, "4242.pts-1.host", "xterm-256color", Multiplexer::Screen},
      {nullptr, nullptr, "screen.xterm-256color", Multiplexer::Screen},
      {"", "", "xterm-256color", Multiplexer::None},
      {nullptr, nullptr, "xterm", Multiplexer::None},
      {nullptr, nullptr, "linux", Multiplexer::None},
      {nullptr, nullptr, nullptr, Multiplexer::None},
  };
  for (const Case& c : cases) {
    // TERM is null in the last case, which therefore needs a label of its own.
    SCOPED_TRACE(c.term != nullptr ? c.term : "no TERM");
    EXPECT_EQ(MultiplexerOf(c.tmux, c.sty, c.term), c.multiplexer);
  }
}

TEST(TooSmallReason, SaysWhatTheTerminalIsAndHowToGetTheScreensSize) {
  struct Case {
    TerminalSize size;
    Multiplexer multiplexer;
    bool asked;
    const char* reason;
  };
  // The first two cases differ in the asked flag as well as the size: only the first ends with the
  // remark about the request.
  const Case cases[] = {
      {{80, 24}, Multiplexer::None, true,
       "needs a terminal of at least 80x25, this one is 80x24; make the window larger "
       "(the terminal did not take the request to resize it)"},
      {{70, 20}, Multiplexer::None, false,
       "needs a terminal of at least 80x25, this one is 70x20; make the window larger"},
      {{79, 25}, Multiplexer::Tmux, false,
       "needs a terminal of at least 80x25, this one is 79x25; make the tmux pane larger"},
      // a pane is never asked to resize itself, so nothing says it was
      {{79, 25}, Multiplexer::Tmux, true,
       "needs a terminal of at least 80x25, this one is 79x25; make the tmux pane larger"},
      {{80, 24}, Multiplexer::Screen, false,
       "needs a terminal of at least 80x25, this one is 80x24; make the screen window larger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(TooSmallReason(c.size, c.multiplexer, c.asked), c.reason);
  }
}

TEST(TooSmallNotice, SaysWhatTheScreenNeedsInTheRoomThereIs) {
  struct Case {
    TerminalSize size;
    Multiplexer multiplexer;
    std::vector<std::string> rows;
  };
  // The widths 40, 39 and 38 surround a break. The first sentence takes 34 columns and "Make"
  // brings the row to 39, so it stays at 39 and moves down at 38; at 40 there is still no room for
  // "it". In the 10x3 case no two neighbouring words of the first four fit together, as "this
  // window" takes 11 columns, and the height then ends the notice after three rows.
  const Case cases[] = {
      {{80, 24}, Multiplexer::None,
       {"Needs 80x25; this window is 80x24. Make it larger, or press Esc to end."}},
      {{79, 25}, Multiplexer::Tmux,
       {"Needs 80x25; this tmux pane is 79x25. Make it larger, or press Esc to end."}},
      {{79, 60}, Multiplexer::Screen,
       {"Needs 80x25; this screen window is 79x60. Make it larger, or press Esc to end."}},
      // never wider than the screen
      {{200, 10}, Multiplexer::None,
       {"Needs 80x25; this window is 200x10. Make it larger, or press Esc to end."}},
      // broken at blanks
      {{40, 10}, Multiplexer::None,
       {"Needs 80x25; this window is 40x10. Make", "it larger, or press Esc to end."}},
      {{39, 10}, Multiplexer::None,
       {"Needs 80x25; this window is 39x10. Make", "it larger, or press Esc to end."}},
      {{38, 10}, Multiplexer::None,
       {"Needs 80x25; this window is 38x10.", "Make it larger, or press Esc to end."}},
      // as many rows as there are
      {{10, 3}, Multiplexer::None, {"Needs", "80x25;", "this"}},
      // a word wider than the window cut
      {{4, 5}, Multiplexer::None, {"Need", "s", "80x2", "5;", "this"}},
      {{1, 1}, Multiplexer::None, {"N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
    EXPECT_EQ(TooSmallNotice(c.size, c.multiplexer), c.rows);
  }
}

// The exact size passes, and one column or one row less fails even though the other dimension is
// sufficient.
TEST(FitsTheScreen, NeedsEightyColumnsAndTwentyFiveRows) {
  EXPECT_TRUE(FitsTheScreen({80, 25}));
  EXPECT_TRUE(FitsTheScreen({200, 60}));
  EXPECT_FALSE(FitsTheScreen({79, 25}));
  EXPECT_FALSE(FitsTheScreen({80, 24}));
}

}  // namespace
}  // namespace console
