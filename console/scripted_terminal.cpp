/*
 * Plays a queued script to a program: the chainable calls append steps to script_, ReadKey takes
 * each from the front once, and Exit ends the run by throwing.
 */
#include "console/scripted_terminal.h"

#include "console/key_decoder.h"

namespace console {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  // Where char is signed, byte 0xE9 would give code -23 without the cast, not 233.
  for (char character : text) Key(static_cast<unsigned char>(character));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(int scanCode) {
  script_.push_back({KeyPress{0, scanCode}, std::nullopt});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Key(int code) {
  script_.push_back({KeyPress{code, 0}, std::nullopt});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Resize(int columns, int rows) {
  script_.push_back({KeyPress{}, TerminalSize{columns, rows}});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Paste(std::string_view text) {
  for (char character : text) {
    script_.push_back({AsPasted(KeyPress{static_cast<unsigned char>(character), 0}), std::nullopt});
  }
  return *this;
}

std::optional<KeyPress> ScriptedTerminal::ReadKey(const Screen& screen) {
  // A size step leaves screensAtKeys_ and keysRead_ untouched.
  if (!script_.empty() && script_.front().size) {
    size_ = *script_.front().size;
    script_.pop_front();
    return std::nullopt;
  }
  // Recorded before the empty check, so the read that throws leaves its screen too.
  screensAtKeys_.push_back(screen);
  if (script_.empty()) throw ScriptExhausted();
  KeyPress press = script_.front().key;
  script_.pop_front();
  ++keysRead_;
  return press;
}

void ScriptedTerminal::Sound(int hertz, int milliseconds, ToneKind kind) {
  tones_.push_back(ToneRecord{hertz, milliseconds, kind, keysRead_});
  screensAtTones_.push_back(shown_);
}

void ScriptedTerminal::Exit(int status, const Screen&, std::string_view reason) {
  // Copied, as the viewed text may die while the stack unwinds.
  throw ProgramExit{status, std::string(reason)};
}

}  // namespace console
