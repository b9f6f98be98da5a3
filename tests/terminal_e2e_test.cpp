// The real terminal from outside: the glyphs every byte shows as through
// ncurses in a UTF-8 terminal, the codes keys give, a stop's reason and a
// redraw.

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "tests/support/stop_report.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::Describe;
using testing_support::ShellRun;
using testing_support::TemporaryDirectory;
using testing_support::TmuxSession;

// Rows 1 to 8 of the probe: every byte as its glyph.
const char* const GlyphRows[] = {
    "  ☺ ☻ ♥ ♦ ♣ ♠     ○   ♂ ♀   ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼",
    "  ! \" # $ % & ' ( ) * + , - . / 0 1 2 3 4 5 6 7 8 9 : ; < = > ?",
    "@ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z [ \\ ] ^ _",
    "` a b c d e f g h i j k l m n o p q r s t u v w x y z { | } ~ ⌂",
    "Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ",
    "á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐",
    "└ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀",
    "α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ \u00A0",
};

bool ShowsEveryGlyph(const TmuxSession::Rows& rows) {
  for (int row = 0; row < 8; ++row) {
    if (rows[static_cast<std::size_t>(row)] != GlyphRows[row]) return false;
  }
  return true;
}

class TerminalProbe : public ::testing::Test {
 protected:
  // Started in SetUp, which a test skipped for want of tmux never reaches.
  void SetUp() override {
    session_.emplace(std::vector<std::string>{testing_support::ProgramPath("terminal_probe")},
                     directory_.path());
    ASSERT_TRUE(session_->WaitForText("keys: 0"));
  }

  // Waits for the probe to show the codes of the next key it reads. Sent
  // only once the last one has arrived, no key can take another's place.
  ::testing::AssertionResult WaitForNextKey(std::string_view codes) {
    std::string shown = "key " + std::to_string(++keysRead_) + ": " + std::string(codes);
    return session_->WaitUntil([&](const TmuxSession::Rows& rows) { return rows[9] == shown; },
                               "\"" + shown + "\"");
  }

  TemporaryDirectory directory_;
  std::optional<TmuxSession> session_;
  int keysRead_ = 0;
};

TEST_F(TerminalProbe, EveryByteShowsAsItsCodePage437Glyph) {
  TmuxSession::Rows rows = session_->Screen();
  EXPECT_TRUE(ShowsEveryGlyph(rows)) << Describe(rows);
}

// Every cell of the screen, blank or not, is drawn on the screen's black,
// never on the terminal's own background, with eight colours or sixteen;
// after a redraw too.
class ScreenBackground : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenBackground, EveryCellIsOnBlack) {
  std::string term = GetParam();
  if (!testing_support::HasTerminfo(term)) GTEST_SKIP() << "no terminfo entry for " << term;
  TemporaryDirectory directory;
  TmuxSession session({testing_support::ProgramPath("terminal_probe")}, directory.path(),
                      testing_support::TmuxOptions{.columns = 90, .rows = 30, .term = term});
  ASSERT_TRUE(session.WaitForText("keys: 0"));
  EXPECT_TRUE(testing_support::AllOnBlack(session.ScreenWithColouredBlanks(), 80, 25));
  session.Type("w");
  ASSERT_TRUE(session.WaitForText("key 1: 119"));
  EXPECT_TRUE(testing_support::AllOnBlack(session.ScreenWithColouredBlanks(), 80, 25));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenBackground, ::testing::Values("screen", "tmux-256color"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

struct KeyCase {
  const char* name;
  const char* tmuxKey;  // a key name for send-keys, or nothing to type `typed`
  const char* typed;
  const char* codes;    // what GetKey gives, in order
};

// Through the sequences tmux sends for its keys: the escape timeout and
// the decoding into PC codes both take part.
const KeyCase KeyCases[] = {
    {"letter", nullptr, "a", "97"},
    {"e acute", nullptr, "é", "130"},
    {"one half", nullptr, "½", "171"},
    {"superscript two", nullptr, "²", "253"},
    {"no code page 437 character", nullptr, "€", "256"},
    {"an emoji", nullptr, "😀", "256"},
    {"escape at once", "Escape", nullptr, "27"},
    {"enter", "Enter", nullptr, "13"},
    {"backspace", "BSpace", nullptr, "8"},
    {"control-H", "C-h", nullptr, "8"},
    {"tab", "Tab", nullptr, "9"},
    // keys, not the terminal's flow control or a second Enter
    {"control-S", "C-s", nullptr, "19"},
    {"control-Q", "C-q", nullptr, "17"},
    {"control-J", "C-j", nullptr, "10"},
    {"F1", "F1", nullptr, "0 59"},
    {"F10", "F10", nullptr, "0 68"},
    {"F11", "F11", nullptr, "0 133"},
    {"F12", "F12", nullptr, "0 134"},
    {"shift-tab", "BTab", nullptr, "0 15"},
    {"shift-F1", "S-F1", nullptr, "0 84"},
    {"ctrl-up", "C-Up", nullptr, "0 141"},
    {"ctrl-left", "C-Left", nullptr, "0 115"},
    {"alt-right", "M-Right", nullptr, "0 157"},
    {"shift-down", "S-Down", nullptr, "0 80"},
    {"ctrl-home", "C-Home", nullptr, "0 119"},
    {"ctrl-delete", "C-DC", nullptr, "0 147"},
    {"alt-page down", "M-NPage", nullptr, "0 161"},
    {"ctrl-F5", "C-F5", nullptr, "0 98"},
    {"home", "Home", nullptr, "0 71"},
    {"up", "Up", nullptr, "0 72"},
    {"page up", "PPage", nullptr, "0 73"},
    {"left", "Left", nullptr, "0 75"},
    {"right", "Right", nullptr, "0 77"},
    {"end", "End", nullptr, "0 79"},
    {"down", "Down", nullptr, "0 80"},
    {"page down", "NPage", nullptr, "0 81"},
    {"insert", "IC", nullptr, "0 82"},
    {"delete", "DC", nullptr, "0 83"},
    // Alt and a letter, which the terminal sends as Esc and the letter
    {"alt q", "M-q", nullptr, "0 16"},
    {"alt p", "M-p", nullptr, "0 25"},
    {"alt a", "M-a", nullptr, "0 30"},
    {"alt capital l", "M-L", nullptr, "0 38"},
    {"alt z", "M-z", nullptr, "0 44"},
    {"alt n", "M-n", nullptr, "0 49"},
    {"alt m", "M-m", nullptr, "0 50"},
    {"alt 1", "M-1", nullptr, "0 120"},
    {"alt enter", "M-Enter", nullptr, "0 28"},
};

TEST_F(TerminalProbe, KeysGiveTheirPcCodes) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.name);
    if (c.tmuxKey != nullptr) {
      session_->Press(c.tmuxKey);
    } else {
      session_->Type(c.typed);
    }
    ASSERT_TRUE(WaitForNextKey(c.codes));
  }
  session_->Type("q");
  EXPECT_EQ(session_->WaitForExit(), 0);
}

struct SequenceCase {
  const char* name;
  const char* bytes;
  const char* codes;
};

// Sequences a terminal may send whatever its terminfo entry says (this one
// is "screen"'s).
const SequenceCase SequenceCases[] = {
    {"home, VT220", "\x1b[1~", "0 71"},    {"end, VT220", "\x1b[4~", "0 79"},
    {"home, xterm", "\x1b[H", "0 71"},     {"end, xterm", "\x1b[F", "0 79"},
    {"home, keypad mode", "\x1bOH", "0 71"}, {"end, keypad mode", "\x1bOF", "0 79"},
    {"home, rxvt", "\x1b[7~", "0 71"},     {"insert", "\x1b[2~", "0 82"},
    {"delete", "\x1b[3~", "0 83"},         {"page up", "\x1b[5~", "0 73"},
    {"page down", "\x1b[6~", "0 81"},      {"up", "\x1b[A", "0 72"},
    {"left, keypad mode", "\x1bOD", "0 75"}, {"F1, Linux console", "\x1b[[A", "0 59"},
    {"F1, VT220", "\x1b[11~", "0 59"},     {"F5, Linux console", "\x1b[[E", "0 63"},
    {"alt-left, urxvt", "\x1b\x1b[D", "0 155"}, {"ctrl-up, rxvt", "\x1bOa", "0 141"},
    {"enter, CSI u", "\x1b[13u", "13"},      {"esc, CSI u", "\x1b[27u", "27"},
    {"ctrl-enter, xterm", "\x1b[27;5;13~", "10"}, {"keypad 5", "\x1b[E", "0 76"},
};

TEST_F(TerminalProbe, SequencesTerminalsCommonlySendGiveTheirKeys) {
  for (const SequenceCase& c : SequenceCases) {
    SCOPED_TRACE(c.name);
    session_->SendBytes(c.bytes);
    ASSERT_TRUE(WaitForNextKey(c.codes));
  }
}

struct OneWriteCase {
  const char* name;
  const char* locale;
  const char* bytes;  // sent in one write
  const char* codes;  // the codes of all keys, in order
};

// What the terminal sends at once decodes as a whole: a byte that is no
// text (256, to be refused), or an unknown sequence, takes nothing else
// with it; a mouse report and a control string give nothing.
const OneWriteCase OneWriteCases[] = {
    {"byte FF in UTF-8", "C.UTF-8", "\xff 36\r", "256 32 51 54 13"},
    {"e acute in UTF-8", "C.UTF-8", "\xc3\xa9 36\r", "130 32 51 54 13"},
    {"e acute in the C locale", "C", "\xc3\xa9 36\r", "256 256 32 51 54 13"},
    {"a mouse report", "C.UTF-8", "\x1b[M 1.5", "53"},
    {"the 8-bit CSI in UTF-8", "C.UTF-8", "\xc2\x9b" "3~7", "0 83 55"},
    {"a raw CSI byte in the C locale", "C", "\x9b" "3~7", "256 51 126 55"},
    {"alt x amid digits", "C.UTF-8", "12\x1bx3", "49 50 0 45 51"},
    {"keys with ctrl amid digits", "C.UTF-8", "4\x1b[1;5A5\x1b[24;5~6", "52 0 141 53 0 138 54"},
    {"an unknown sequence amid digits", "C.UTF-8", "4\x1b[99~5", "52 256 53"},
    {"a colour reply amid digits", "C.UTF-8", "4\x1b]11;rgb:0000/0000/0000\x07" "5", "52 53"},
    {"keys and text", "C.UTF-8", "\x1b[1~a\x1bOF\r", "0 71 97 0 79 13"},
    {"a mouse report of mode 1005", "C.UTF-8", "\x1b[M \xc2\x80!5", "53"},
    {"a DCS reply amid digits", "C", "4\x1bP1$r0m\x1b\\5", "52 53"},
    {"s acute in the C locale, then a letter", "C", "\xc5\x9b" "a", "256 256 97"},
};

// A paste comes bracketed (the probe asked for that): its characters as
// typed, its controls refused.
TEST_F(TerminalProbe, APasteGivesItsCharactersAndRefusesItsControls) {
  session_->Paste("a\rb\x1b[A");
  ASSERT_TRUE(session_->WaitUntil(
      [](const TmuxSession::Rows& rows) { return rows[10] == "97 256 98 256 91 65"; },
      "the pasted keys on row 11"));
}

TEST(TerminalProbeOneWrite, AllOfWhatCameAtOnceCountsButWhatIsNoKey) {
  for (const OneWriteCase& c : OneWriteCases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    TmuxSession session({"env", std::string("LC_ALL=") + c.locale, testing_support::ProgramPath("terminal_probe")},
                        directory.path());
    ASSERT_TRUE(session.WaitForText("keys: 0"));
    session.SendBytes(c.bytes);
    ASSERT_TRUE(session.WaitUntil(
        [&](const TmuxSession::Rows& rows) { return rows[10] == c.codes; },
        std::string("\"") + c.codes + "\" on row 11"));
  }
}

// ESCDELAY, read at the start, is how long an Esc waits for what follows:
// a key 300 ms after it is Alt and that key under ESCDELAY=1000, and a key
// of its own under the default of 100 ms.
TEST(TerminalProbeEscapeDelay, ComesFromTheEnvironment) {
  struct DelayCase {
    const char* setting;
    const char* codes;
  };
  const DelayCase cases[] = {{"ESCDELAY=1000", "0 45"}, {"ESCDELAY=", "27 120"}};
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.setting);
    TemporaryDirectory directory;
    TmuxSession session({"env", c.setting, testing_support::ProgramPath("terminal_probe")},
                        directory.path());
    ASSERT_TRUE(session.WaitForText("keys: 0"));
    session.SendBytes("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.Type("x");
    ASSERT_TRUE(session.WaitUntil([&](const TmuxSession::Rows& rows) { return rows[10] == c.codes; },
                                  std::string("\"") + c.codes + "\" on row 11"));
  }
}

// After the terminal is given back, the reason for the stop follows the
// report on the screen, from standard error.
TEST(TerminalProbeStop, ShowsTheReportAndThenSaysWhatFailedOnStandardError) {
  ShellRun run;
  run.Start(testing_support::ProgramPath("terminal_probe"));
  ASSERT_TRUE(run.session().WaitForText("keys: 0"));
  run.session().Type("s");
  EXPECT_TRUE(run.EndedWith(101));
  TmuxSession::Rows rows = run.session().Screen();
  EXPECT_TRUE(testing_support::IsStopReport(rows[11], 101)) << Describe(rows);
  EXPECT_EQ(rows[12], "terminal_probe: cannot write the probe's file: No space left on device")
      << Describe(rows);
  EXPECT_TRUE(ShowsEveryGlyph(rows)) << "the last screen stays";
}

// At the end the shell's prompt comes on the line below the lowest row that
// shows anything, however little (a mark in the last column), so that the
// whole last screen stays; below a screen that shows nothing, at the top.
TEST(TerminalProbeEnd, ThePromptComesBelowTheLowestRowThatShowsAnything) {
  struct EndCase {
    const char* keys;
    std::size_t promptRow;  // from 1
  };
  for (const EndCase& end : {EndCase{"mq", 21}, EndCase{"cq", 1}}) {
    SCOPED_TRACE(end.keys);
    ShellRun run;
    run.Start(testing_support::ProgramPath("terminal_probe"));
    ASSERT_TRUE(run.session().WaitForText("keys: 0"));
    run.session().Type(end.keys);
    EXPECT_TRUE(run.session().WaitUntil(
        [&](const TmuxSession::Rows& rows) { return rows[end.promptRow - 1].starts_with("$"); },
        "the prompt on row " + std::to_string(end.promptRow)));
    TmuxSession::Rows rows = run.session().Screen();
    if (end.promptRow > 1) {
      EXPECT_EQ(rows[end.promptRow - 2], std::string(79, ' ') + "#") << Describe(rows);
    }
    EXPECT_TRUE(run.EndedWith(0));
  }
}

// What another program wrote over the screen goes, text and colours.
TEST_F(TerminalProbe, ARedrawSendsTheWholeScreenAgain) {
  testing_support::Style before = testing_support::StyleAt(session_->ScreenWithColours(), 3, 1);
  session_->Type("w");
  ASSERT_TRUE(WaitForNextKey("119"));
  TmuxSession::Rows rows = session_->Screen();
  EXPECT_TRUE(ShowsEveryGlyph(rows)) << Describe(rows);
  EXPECT_EQ(rows[11], "") << Describe(rows);
  testing_support::Style after = testing_support::StyleAt(session_->ScreenWithColours(), 3, 1);
  EXPECT_EQ(after.foreground, before.foreground);
  EXPECT_EQ(after.bold, before.bold);
  EXPECT_EQ(after.blinking, before.blinking);
}

TEST_F(TerminalProbe, ARefusalToneRingsTheBell) {
  EXPECT_FALSE(session_->BellRang());
  session_->Type("r");
  ASSERT_TRUE(session_->WaitForText("key 1: 114"));
  EXPECT_TRUE(session_->BellRang());
}

}  // namespace
