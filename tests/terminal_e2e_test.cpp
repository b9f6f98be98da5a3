// The real terminal from outside: the glyphs every byte shows as, and the
// codes keys give, through ncurses in a UTF-8 terminal.

#include <optional>
#include <string>
#include <vector>

#include "tests/tmux_session.h"

namespace {

using e2e::Describe;
using e2e::TemporaryDirectory;
using e2e::TmuxSession;

class TerminalProbe : public ::testing::Test {
 protected:
  // Started in SetUp, which a test skipped for want of tmux never reaches.
  void SetUp() override {
    session_.emplace(std::vector<std::string>{e2e::ProgramPath("terminal_probe")},
                     directory_.path());
    ASSERT_TRUE(session_->WaitForText("keys: 0"));
  }

  TemporaryDirectory directory_;
  std::optional<TmuxSession> session_;
};

TEST_F(TerminalProbe, EveryByteShowsAsItsCodePage437Glyph) {
  const char* expected[] = {
      "  ☺ ☻ ♥ ♦ ♣ ♠     ○   ♂ ♀   ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼",
      "  ! \" # $ % & ' ( ) * + , - . / 0 1 2 3 4 5 6 7 8 9 : ; < = > ?",
      "@ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z [ \\ ] ^ _",
      "` a b c d e f g h i j k l m n o p q r s t u v w x y z { | } ~ ⌂",
      "Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ",
      "á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐",
      "└ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀",
      "α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ \u00A0",
  };
  TmuxSession::Rows rows = session_->Screen();
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row)], expected[row]) << Describe(rows);
  }
}

struct KeyCase {
  const char* name;
  const char* tmuxKey;  // a key name for send-keys, or nothing to type `typed`
  const char* typed;
  const char* codes;    // what GetKey gives, in order
};

// Through the terminal's own sequences: keypad mode, the escape delay and
// the decoding into PC codes all take part.
const KeyCase KeyCases[] = {
    {"letter", nullptr, "a", "97"},
    {"e acute", nullptr, "é", "130"},
    {"one half", nullptr, "½", "171"},
    {"superscript two", nullptr, "²", "253"},
    {"no code page 437 character", nullptr, "€x", "120"},
    {"escape at once", "Escape", nullptr, "27"},
    {"enter", "Enter", nullptr, "13"},
    {"backspace", "BSpace", nullptr, "8"},
    {"control-H", "C-h", nullptr, "8"},
    {"tab", "Tab", nullptr, "9"},
    {"F1", "F1", nullptr, "0 59"},
    {"F10", "F10", nullptr, "0 68"},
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
};

TEST_F(TerminalProbe, KeysGiveTheirPcCodes) {
  int count = 0;
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.name);
    if (c.tmuxKey != nullptr) {
      session_->Press(c.tmuxKey);
    } else {
      session_->Type(c.typed);
    }
    // One key at a time: the next is sent only once this one has arrived.
    std::string shown = "key " + std::to_string(++count) + ": " + c.codes;
    ASSERT_TRUE(session_->WaitUntil(
        [&](const TmuxSession::Rows& rows) { return rows[9] == shown; }, "\"" + shown + "\""));
  }
  session_->Type("q");
  EXPECT_EQ(session_->WaitForExit(), 0);
}

TEST_F(TerminalProbe, ARefusalToneRingsTheBell) {
  EXPECT_FALSE(session_->BellRang());
  session_->Type("r");
  ASSERT_TRUE(session_->WaitForText("key 1: 114"));
  EXPECT_TRUE(session_->BellRang());
}

}  // namespace
