// A terminal too small for the screen, on the scripted terminal: the notice
// in the screen's place, keys refused, Esc the end, and the screen back as
// it was once the terminal has grown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace {

using console::Console;
using console::ProgramExit;
using console::Screen;
using console::ToneKind;
using console::ToneRecord;

// A scripted terminal that also keeps the first row of everything it was
// given to show, and whether it was to be drawn anew; it can be shrunk at
// once, as a window is while the program computes.
class ShowingTerminal : public console::ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  console::TerminalSize Size() override { return shrunk ? shrunk.value() : ScriptedTerminal::Size(); }
  std::optional<console::TerminalSize> shrunk;
  struct Shown {
    bool anew;
    std::string firstRow;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend void PrintTo(const Shown& entry, std::ostream* out) {
      *out << (entry.anew ? "anew: " : "shown: ") << entry.firstRow;
    }
  };
  void Show(const Screen& screen) override { shown.push_back({false, screen.Row(1)}); }
  void Redraw(const Screen& screen) override {
    ScriptedTerminal::Redraw(screen);
    shown.push_back({true, screen.Row(1)});
  }
  std::vector<Shown> shown;
};

std::string Padded(std::string text) {
  text.resize(console::ScreenColumns, ' ');
  return text;
}

const std::string NoticeAt80x24 =
    Padded("Needs 80x25; this window is 80x24. Make it larger, or press Esc to end.");

constexpr ToneRecord RefusedAfter(std::size_t keys) {
  return ToneRecord{880, 15, ToneKind::Refusal, keys};
}

// Before the program begins, nothing of it shows and no key reaches it:
// it begins once the terminal has grown, with its first screen drawn anew.
TEST(SmallTerminal, AtTheStartTheConsoleWaitsForTheTerminalToGrow) {
  ShowingTerminal terminal({80, 24});
  terminal.Type("x").Press(console::scan::Up).Type("\r").Resize(80, 25).Type("a");
  Console console{terminal};
  EXPECT_EQ(terminal.KeysLeft(), 1u);
  EXPECT_THAT(terminal.Tones(), ::testing::ElementsAre(RefusedAfter(1), RefusedAfter(2),
                                                       RefusedAfter(3)));
  ASSERT_EQ(terminal.ScreensAtKeys().size(), 3u);
  for (const Screen& atKey : terminal.ScreensAtKeys()) {
    EXPECT_EQ(atKey.Row(1), NoticeAt80x24);
    EXPECT_EQ(atKey.Row(2), Padded(""));
  }

  console.WriteAt(1, 1, "the first screen");
  EXPECT_EQ(console.GetKey(), 'a');
  // The notice before each of the four reads (three keys and the new
  // size), drawn anew the first time.
  EXPECT_THAT(terminal.shown,
              ::testing::ElementsAre(ShowingTerminal::Shown{true, NoticeAt80x24},
                                     ShowingTerminal::Shown{false, NoticeAt80x24},
                                     ShowingTerminal::Shown{false, NoticeAt80x24},
                                     ShowingTerminal::Shown{false, NoticeAt80x24},
                                     ShowingTerminal::Shown{true, Padded("the first screen")}));
}

TEST(SmallTerminal, EscWhileItWaitsEndsTheProgramWithWhatItNeeds) {
  struct Case {
    console::TerminalSize size;
    const char* reason;
  };
  const Case cases[] = {
      {{80, 24}, "needs a terminal of at least 80x25, this one is 80x24; make the window larger"},
      {{79, 60}, "needs a terminal of at least 80x25, this one is 79x60; make the window larger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ShowingTerminal terminal(c.size);
    terminal.Type("q\x1b").Type("never read");
    try {
      Console console{terminal};
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, console::TooSmallStatus);
      EXPECT_EQ(exit.reason, c.reason);
    }
    EXPECT_THAT(terminal.Tones(), ::testing::ElementsAre(RefusedAfter(1)));
    EXPECT_EQ(terminal.KeysLeft(), 10u);
  }
}

// Shrunk at a wait for a key, and then grown past the screen's size: the
// key typed in between acts on nothing, and the screen comes back whole.
TEST(SmallTerminal, MidRunTheKeysTypedWhileItIsSmallAreRefusedAndTheScreenComesBack) {
  ShowingTerminal terminal;
  terminal.Type("a").Resize(60, 20).Type("b").Resize(60, 21).Type("\r").Resize(100, 30).Type("c");
  Console console{terminal};
  console.WriteAt(1, 1, "before a");
  EXPECT_EQ(console.GetKey(), 'a');
  console.WriteAt(1, 1, "after  a");
  EXPECT_EQ(console.GetKey(), 'c');
  EXPECT_THAT(terminal.Tones(), ::testing::ElementsAre(RefusedAfter(2), RefusedAfter(3)));

  const std::vector<Screen>& atKeys = terminal.ScreensAtKeys();
  ASSERT_EQ(atKeys.size(), 4u);
  EXPECT_EQ(atKeys[1].Row(1),
            Padded("Needs 80x25; this window is 60x20. Make it larger, or press"));
  EXPECT_EQ(atKeys[1].Row(2), Padded("Esc to end."));
  EXPECT_EQ(atKeys[2].Row(1),
            Padded("Needs 80x25; this window is 60x21. Make it larger, or press"));
  EXPECT_EQ(atKeys[3], console.screen());
  EXPECT_EQ(atKeys[3].Row(1), Padded("after  a"));
  // Each new size is drawn anew; so is the screen when it shows again.
  EXPECT_THAT(terminal.shown,
              ::testing::ElementsAre(ShowingTerminal::Shown{false, Padded("before a")},
                                     ShowingTerminal::Shown{false, Padded("after  a")},
                                     ShowingTerminal::Shown{true, atKeys[1].Row(1)},
                                     ShowingTerminal::Shown{false, atKeys[1].Row(1)},
                                     ShowingTerminal::Shown{true, atKeys[2].Row(1)},
                                     ShowingTerminal::Shown{false, atKeys[2].Row(1)},
                                     ShowingTerminal::Shown{true, Padded("after  a")}));
}

TEST(SmallTerminal, ALineBeingTypedKeepsWhatWasTypedBeforeTheTerminalShrank) {
  ShowingTerminal terminal;
  terminal.Type("ab").Resize(80, 24).Type("c\r\x08").Resize(80, 25).Type("d\r");
  Console console{terminal};
  console.Write(">");
  EXPECT_EQ(console.ReadLine(255), "abd");
  EXPECT_EQ(console.screen().Row(1).substr(0, 5), ">abd ");
  EXPECT_EQ(terminal.Tones().size(), 3u);
}

// A new size that still fits only has the screen drawn anew.
TEST(SmallTerminal, ANewSizeThatFitsDrawsTheScreenAnewAndKeysGoOn) {
  ShowingTerminal terminal;
  terminal.Type("a").Resize(132, 43).Type("b");
  Console console{terminal};
  EXPECT_EQ(console.GetKey(), 'a');
  EXPECT_EQ(console.GetKey(), 'b');
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(terminal.Redraws(), 1u);
}

// Shrunk while the program computes, the terminal shows the notice in
// place of what the program shows meanwhile (a tone's wait, a stop), and
// the stop's reason still goes out.
TEST(SmallTerminal, ATerminalShrunkWhileTheProgramComputesShowsTheNotice) {
  ShowingTerminal terminal;
  Console console{terminal};
  console.Write("computing");
  console.ShowScreen();
  terminal.shrunk = console::TerminalSize{80, 24};
  console.Tone(880, 50, ToneKind::Wait);
  try {
    console.Stop(101, "the disk is full");
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(exit.reason, "the disk is full");
  }
  EXPECT_THAT(terminal.shown,
              ::testing::ElementsAre(ShowingTerminal::Shown{false, Padded("computing")},
                                     ShowingTerminal::Shown{true, NoticeAt80x24},
                                     ShowingTerminal::Shown{false, NoticeAt80x24}));
}

}  // namespace
