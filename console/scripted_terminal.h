#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

// Thrown by ScriptedTerminal::Exit so that a test sees the program's end
// without ending the test process.
struct ProgramExit {
  int status;
  std::string reason;  // the line for standard error, empty for none
};

// Thrown when a program asks for a key after the script has run out.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program asked for a key after the script ended") {}
};

struct ToneRecord {
  int hertz;
  int milliseconds;
  ToneKind kind;
  std::size_t keysReadBefore;  // how many keys the program had read when it sounded
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

// A terminal for tests: keys and changes of its size come from a script,
// tones are recorded, nothing waits, and the screen the program left can be
// read back from the console.
class ScriptedTerminal : public Terminal {
 public:
  // A terminal of this size (80 by 25 unless said), in no multiplexer.
  explicit ScriptedTerminal(TerminalSize size = {ScreenColumns, ScreenRows}) : size_(size) {}

  // Queues keys: every byte of `text` as a key of that code ("\r" is Enter,
  // "\x1b" Esc, "\b" Backspace).
  ScriptedTerminal& Type(std::string_view text);
  // Queues a key without a character: 0, then this scan code.
  ScriptedTerminal& Press(int scanCode);
  // Queues one key of this code (1 to 255, or key::Foreign).
  ScriptedTerminal& Key(int code);
  // Queues a change of the terminal's size: when the program's wait for a
  // key comes to it, the terminal takes this size and gives no key.
  ScriptedTerminal& Resize(int columns, int rows);
  // Queues every byte of `text` as a key of a paste, as the terminal gives
  // them: characters as they are, controls as key::Foreign.
  ScriptedTerminal& Paste(std::string_view text);

  const std::vector<ToneRecord>& Tones() const { return tones_; }
  std::size_t KeysRead() const { return keysRead_; }
  // Keys and changes of size not yet read.
  std::size_t KeysLeft() const { return script_.size(); }
  // What the terminal showed each time the program waited for a key: the
  // screen, or the notice in its place.
  const std::vector<Screen>& ScreensAtKeys() const { return screensAtKeys_; }
  // What the terminal showed when each tone sounded.
  const std::vector<Screen>& ScreensAtTones() const { return screensAtTones_; }

  // How many times the program had the whole screen (or notice) drawn anew.
  std::size_t Redraws() const { return redraws_; }

  void Show(const Screen& screen) override { shown_ = screen; }
  void Redraw(const Screen& screen) override {
    ++redraws_;
    shown_ = screen;
  }
  std::optional<KeyPress> ReadKey(const Screen& screen) override;
  void Sound(int hertz, int milliseconds, ToneKind kind) override;
  TerminalSize Size() override { return size_; }
  Multiplexer Host() const override { return Multiplexer::None; }
  [[noreturn]] void Exit(int status, const Screen& screen, std::string_view reason) override;

 private:
  // A key, or a new size (and no key).
  struct Step {
    KeyPress key;
    std::optional<TerminalSize> size;
  };

  std::deque<Step> script_;
  TerminalSize size_;
  std::vector<ToneRecord> tones_;
  std::vector<Screen> screensAtKeys_;
  Screen shown_;
  std::vector<Screen> screensAtTones_;
  std::size_t keysRead_ = 0;
  std::size_t redraws_ = 0;
};

}  // namespace console
