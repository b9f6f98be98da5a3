#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/errors.h"
#include "console/screen.h"
#include "console/terminal_size.h"
#include "text/short_text.h"

namespace console {

// The codes GetKey gives. A key without a character comes as two codes: 0,
// then its PC scan code (one of the ScanCode values).
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
// A typed character the screen has no code for (a euro sign, an emoji, a
// combining mark, the glyph of a control code) or bytes that are no text:
// no character's code, so whatever asks for a character refuses it aloud
// instead of losing it unheard.
inline constexpr int Foreign = 256;
}  // namespace key

namespace scan {
inline constexpr int F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int F10 = 68;
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PageUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PageDown = 81;
inline constexpr int Insert = 82;
inline constexpr int Delete = 83;
}  // namespace scan

// One key as the terminal delivers it: a character code 1 to 255, code 0
// with the scan code of a key that has no character, or key::Foreign. A key
// of a paste is marked: it is a typed character (or key::Foreign), never a
// command.
struct KeyPress {
  int code = 0;
  int scan = 0;
  bool pasted = false;
  bool Extended() const { return code == 0; }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// A tone either marks a wait (before a menu key or a question) or a refusal
// (a refused key or number, a failed load). Only a refusal may ring the
// terminal bell, so that waiting is never noisy.
enum class ToneKind { Wait, Refusal };

// Stop mode: a failed text operation ends the program with a run-time error
// report. Latched mode: it only latches its code for TakeErrorCode, and text
// operations do nothing while a code is latched.
enum class TextMode { Stop, Latched };

// Where a stop happened, shown as two four-digit hexadecimal numbers: the
// first identifies the source file (a 16-bit hash of its name), the second
// is the line of the call that failed.
struct Location {
  std::uint16_t unit = 0;
  std::uint16_t line = 0;
  // The builtins give the caller's file and line, as std::source_location
  // would; libstdc++ 12 under clang has no std::source_location.
  static Location Here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
};

// How ReadNumber takes a typed line apart, for text that comes from
// elsewhere. The next word of `line` from `position` on: blanks (space and
// tab) skipped, then the run of non-blank characters, with `position` left
// behind it; empty at the line's end.
std::string_view NextWord(std::string_view line, std::size_t& position);
// A word's value: an optional sign and decimal digits, or "$" and
// hexadecimal digits, as a 32-bit signed value; nothing when it is
// malformed or overflows.
std::optional<std::int32_t> NumberValue(std::string_view word);

// What a console shows on and reads from: the real terminal, or a script in
// tests. It never decides anything about the screen; it shows the model, or
// the notice the console puts in its place while the terminal is too small
// for it.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the visible screen up to date with the model, cursor included:
  // as much of it as fits.
  virtual void Show(const Screen& screen) = 0;
  // Waits for the next key. The screen has been shown. Nothing when the
  // terminal must be drawn anew before a key counts: its size changed, or
  // the program goes on after a suspend.
  virtual std::optional<KeyPress> ReadKey(const Screen& screen) = 0;
  // Sounds (or marks) a tone while the caller waits for its duration.
  virtual void Sound(int hertz, int milliseconds, ToneKind kind) = 0;
  // Shows the whole screen anew: what the terminal shows may have been
  // changed behind the program's back (a file written to the terminal).
  virtual void Redraw(const Screen& screen) = 0;
  // The terminal's size now.
  virtual TerminalSize Size() = 0;
  // The multiplexer whose pane the terminal is, or Multiplexer::None.
  virtual Multiplexer Host() const = 0;
  // Ends the program with this status, giving the terminal back as it was;
  // what it shows stays (the screen, or the notice, has been shown). A
  // reason that is not empty then goes to standard error as one line.
  [[noreturn]] virtual void Exit(int status, const Screen& screen, std::string_view reason) = 0;
};

// The console services of all three programs: the screen model, keys, lines
// and numbers typed at the keyboard, tones, and the two text modes.
//
// The screen needs a terminal of at least 80 by 25. While the terminal is
// smaller (from the start, or from any moment on), it shows a notice of
// what it needs in the screen's place, and the program waits for it to
// grow at its next wait for a key, or before it starts: every key but Esc
// is refused with the refused-key tone, and Esc ends the program with
// TooSmallStatus. Once the terminal is large enough, the screen is drawn
// anew as it was and the program goes on.
class Console {
 public:
  // Waits first while the terminal is too small for the screen.
  explicit Console(Terminal& terminal);

  // Screen (see Screen for the rules of windows, wrapping and scrolling).
  void SetWindow(int left, int top, int right, int bottom) {
    screen_.SetWindow(left, top, right, bottom);
  }
  void ClearWindow() { screen_.ClearWindow(); }
  void MoveCursor(int column, int row) { screen_.MoveCursor(column, row); }
  void SetColour(int colour) { screen_.SetColour(colour); }
  void HighIntensity() { screen_.HighIntensity(); }
  void LowIntensity() { screen_.LowIntensity(); }
  const Screen& screen() const { return screen_; }
  // Shows the screen on the terminal now. Output otherwise reaches the
  // terminal only when the program next waits (for a key or a tone), so a
  // line meant to be seen during a long calculation needs this.
  void ShowScreen() { Present(false); }
  // Draws the whole screen anew on the terminal, after something other than
  // the program may have written to it.
  void RedrawScreen() { Present(true); }

  // Text output: skipped while a code is latched. A bell byte sounds the
  // refusal bell.
  void Write(std::string_view text);
  void Write(long number);
  void WriteLineEnd();
  void WriteLine(std::string_view text) {
    Write(text);
    WriteLineEnd();
  }
  // One character, any byte.
  void WriteCharacter(unsigned char character) {
    char byte = static_cast<char>(character);
    Write(std::string_view(&byte, 1));
  }
  // Writes at (column, row) of the window.
  void WriteAt(int column, int row, std::string_view text) {
    MoveCursor(column, row);
    Write(text);
  }

  // The next key code, without echo, for a choice (a menu, a question, a
  // wait for any key): a key without a character gives 0 now and its scan
  // code at the next call. A pasted key is no choice: each one is refused
  // with the refused-key tone, and the wait goes on.
  int GetKey();
  // The same for a line editor, which takes pasted characters as typed
  // ones (a control inside a paste comes as key::Foreign, to be refused).
  int GetEditorKey();
  // Whether the key of the last code read came from a paste.
  bool LastKeyPasted() const { return lastKeyPasted_; }

  // Reads a line typed with echo: Backspace removes the last character, Esc
  // all of them, keys without a character are ignored, Enter echoes a line
  // end. Tab is kept (it echoes as its glyph). A character past the line's
  // room (126 characters, or `capacity` if less), another control code and
  // key::Foreign are refused with the refused-key tone. Pasted characters
  // go in as typed ones; a paste's controls are refused. If the last line
  // typed is not used up (a number was read from it), its rest is returned
  // instead. The result holds at most `capacity` characters. Skipped
  // (empty) while a code is latched.
  ShortText ReadLine(std::size_t capacity);

  // Reads a number from the typed lines: skips blanks and line ends (an
  // empty line waits for the next), then takes the next run of non-blank
  // characters as an optional sign and decimal digits, or "$" and
  // hexadecimal digits. Returns its 32-bit value; the caller range-checks
  // it. A malformed or overflowing number fails with InvalidNumericFormat
  // (stop or latch by the mode) and reads as 0. The rest of the line stays
  // for the next read.
  std::int32_t ReadNumber();
  // Drops what is left of the current typed line, its line end included.
  void DropRestOfLine();

  // Sounds a tone; the caller waits for its duration.
  void Tone(int hertz, int milliseconds, ToneKind kind);
  // The tone of a refused key, in typed lines and the line editors alike:
  // 880 Hz for 15 ms.
  void RefuseKey() { Tone(RefusedKeyHertz, RefusedKeyMilliseconds, ToneKind::Refusal); }
  static constexpr int RefusedKeyHertz = 880;
  static constexpr int RefusedKeyMilliseconds = 15;

  void SetTextMode(TextMode mode) { mode_ = mode; }
  // The latched code (0 for none), which is cleared.
  int TakeErrorCode();

  // A failed operation: in stop mode the program stops with its report, in
  // latched mode the code is latched (the first one stays until taken).
  void Fail(int code, Location where = Location::Here());
  // Writes "Runtime error NNN at UUUU:LLLL." and a line end, gives the
  // terminal back and exits with the code.
  [[noreturn]] void Stop(int code, Location where = Location::Here());
  // The same, and once the terminal is given back, `reason` (what failed, in
  // words: "cannot create velmora.out: Permission denied") goes to standard
  // error after the program's name.
  [[noreturn]] void Stop(int code, std::string_view reason, Location where = Location::Here());
  // Ends the program with this status; the screen stays as it is.
  [[noreturn]] void Exit(int status);

 private:
  bool Latched() const { return latchedCode_ != 0; }
  KeyPress ReadKeyPress();
  // Until the terminal is large enough for the screen: the notice in its
  // place, keys refused, Esc the end.
  void WaitForRoom();
  // Brings the terminal up to date: the screen (every cell of it when
  // `anew`), or the notice while the terminal is too small for it.
  void Present(bool anew);
  // The next code of GetKey (pasted keys refused) or GetEditorKey.
  int NextCode(bool pastedKeysRefused);
  // Reads a new typed line of at most `room` characters into the input
  // buffer.
  void TypeLine(std::size_t room);

  Terminal& terminal_;
  Screen screen_;
  Screen notice_;             // shown in the screen's place
  bool noticeShown_ = false;  // rather than the screen
  TextMode mode_ = TextMode::Stop;
  int latchedCode_ = 0;
  int pendingScanCode_ = -1;  // the second code of a two-code key
  bool lastKeyPasted_ = false;
  ShortText typedLine_;       // the last typed line, without its line end
  std::size_t typedPosition_ = 0;
  bool typedLineOpen_ = false;  // its line end is not read yet
};

}  // namespace console
