#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace console {

namespace {

// A line typed at the keyboard holds at most this many characters.
constexpr std::size_t TypedLineLimit = 126;

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

// Gives -1 for anything that is no hexadecimal digit, which NumberValue takes as a malformed word.
int HexDigitValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// A 32-bit FNV-1a hash of the name behind the last slash, folded to 16 bits, so the directory a
// file is built in does not change its number in error reports.
std::uint16_t HashFileName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char character : path) {
    hash = (hash ^ static_cast<std::uint8_t>(character)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// What is shown in the screen's place on a terminal of `size`, too small.
Screen TooSmallScreen(TerminalSize size, Multiplexer host) {
  Screen notice;
  int row = 1;
  for (const std::string& line : TooSmallNotice(size, host)) {
    notice.MoveCursor(1, row++);
    notice.Write(line);
  }
  return notice;
}

}  // namespace

// Leaves position just behind the word, so repeated calls walk along the line. An empty result
// means that only blanks were left. The word is a view into the line's text.
std::string_view NextWord(std::string_view line, std::size_t& position) {
  while (position < line.size() && IsBlank(line[position])) ++position;
  std::size_t start = position;
  while (position < line.size() && !IsBlank(line[position])) ++position;
  return line.substr(start, position - start);
}

// Hexadecimal takes up to 32 bits as they stand ("$FFFFFFFF" is -1);
// decimal must fit the signed range.
std::optional<std::int32_t> NumberValue(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  // The sign comes before the "$": "-$10" is -16, while "$-10" fails at the "-".
  bool hexadecimal = !word.empty() && word.front() == '$';
  if (hexadecimal) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;

  std::uint64_t magnitude = 0;
  const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFull
                                          : negative ? 2147483648ull : 2147483647ull;
  for (char character : word) {
    int digit = hexadecimal ? HexDigitValue(character)
                            : (character >= '0' && character <= '9' ? character - '0' : -1);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the magnitude is at most 32 bits wide before the next step and
    // cannot overflow 64, however long the word.
    if (magnitude > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(magnitude);
  // Negating the unsigned bits avoids signed overflow: for "-2147483648" they stay 0x80000000,
  // which converts to the lowest value.
  if (negative) bits = ~bits + 1;
  return static_cast<std::int32_t>(bits);
}

Location Location::Here(const char* file, unsigned line) {
  return Location{HashFileName(file), static_cast<std::uint16_t>(line)};
}

Console::Console(Terminal& terminal) : terminal_(terminal) { WaitForRoom(); }

// Each change between the screen and the notice draws every cell anew:
// nothing of the one is left in the other.
void Console::Present(bool anew) {
  TerminalSize size = terminal_.Size();
  bool fits = FitsTheScreen(size);
  // The notice is made for the size it is shown at, and only then.
  const Screen& shown = fits ? screen_ : (notice_ = TooSmallScreen(size, terminal_.Host()));
  if (anew || noticeShown_ != !fits) {
    terminal_.Redraw(shown);
  } else {
    terminal_.Show(shown);
  }
  noticeShown_ = !fits;
}

// A key typed meanwhile acts on no screen: the user could not see what it
// would act on.
void Console::WaitForRoom() {
  bool anew = false;
  for (TerminalSize size = terminal_.Size(); !FitsTheScreen(size); size = terminal_.Size()) {
    Present(anew);
    std::optional<KeyPress> press = terminal_.ReadKey(notice_);
    anew = !press;
    if (!press) continue;
    if (*press == KeyPress{key::Escape, 0}) {
      terminal_.Exit(TooSmallStatus, notice_, TooSmallReason(size, terminal_.Host(), false));
    }
    terminal_.Sound(RefusedKeyHertz, RefusedKeyMilliseconds, ToneKind::Refusal);
  }
}

void Console::Write(std::string_view text) {
  if (Latched()) return;
  while (!text.empty()) {
    std::size_t bell = text.find('\a');
    screen_.Write(text.substr(0, bell));
    if (bell == std::string_view::npos) break;
    Present(false);
    terminal_.Sound(800, 0, ToneKind::Refusal);
    text.remove_prefix(bell + 1);
  }
}

void Console::Write(long number) { Write(std::to_string(number)); }

void Console::WriteLineEnd() {
  if (Latched()) return;
  screen_.WriteLineEnd();
}

KeyPress Console::ReadKeyPress() {
  bool anew = false;
  for (;;) {
    WaitForRoom();
    Present(anew);
    if (std::optional<KeyPress> press = terminal_.ReadKey(screen_)) return *press;
    anew = true;
  }
}

int Console::GetKey() { return NextCode(true); }

int Console::GetEditorKey() { return NextCode(false); }

int Console::NextCode(bool pastedKeysRefused) {
  if (pendingScanCode_ >= 0) {
    int scanCode = pendingScanCode_;
    pendingScanCode_ = -1;
    return scanCode;
  }
  KeyPress press = ReadKeyPress();
  while (pastedKeysRefused && press.pasted) {
    RefuseKey();
    press = ReadKeyPress();
  }
  lastKeyPasted_ = press.pasted;
  if (press.Extended()) {
    pendingScanCode_ = press.scan;
    return 0;
  }
  return press.code;
}

void Console::TypeLine(std::size_t room) {
  // Drops the second half of an extended key, so that it cannot turn up in a GetKey after this
  // line.
  pendingScanCode_ = -1;
  ShortText line;
  // Backspace takes the cursor back over a wrap to the row above.
  auto eraseLast = [&] {
    line.pop_back();
    int column = screen_.CursorColumn();
    int row = screen_.CursorRow();
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = screen_.WindowWidth();
    }
    screen_.MoveCursor(column, row);
    // Writing the blank moves the cursor on, so it is set back once more.
    screen_.Write(" ");
    screen_.MoveCursor(column, row);
  };
  for (;;) {
    KeyPress press = ReadKeyPress();
    if (press.Extended()) continue;
    switch (press.code) {
      case key::Enter:
        screen_.WriteLineEnd();
        typedLine_ = line;
        typedPosition_ = 0;
        typedLineOpen_ = true;
        return;
      case key::Backspace:
        if (!line.empty()) eraseLast();
        break;
      case key::Escape:
        while (!line.empty()) eraseLast();
        break;
      default: {
        // Tab stays in the line: the number reader takes it as a blank, and
        // a name holds it as typed. Nothing typed is lost unheard: a full
        // line, a control code and a character the screen cannot hold are
        // refused aloud.
        bool character = press.code == key::Tab || (press.code >= 32 && press.code <= 255);
        if (!character || line.size() >= room) {
          RefuseKey();
          break;
        }
        auto byte = static_cast<char>(press.code);
        line.push_back(byte);
        screen_.Write(std::string_view(&byte, 1));
      }
    }
  }
}

ShortText Console::ReadLine(std::size_t capacity) {
  if (Latched()) return {};
  if (!typedLineOpen_) TypeLine(std::min(capacity, TypedLineLimit));
  // After ReadNumber took 12 from "12 abc", this is " abc". If the number ended the line, the rest
  // is empty and returned without waiting for a key.
  ShortText rest = typedLine_.substr(typedPosition_);
  typedLineOpen_ = false;
  rest.truncate(capacity);
  return rest;
}

// Leaves the line open behind the word, so "3 4" typed once serves two calls. Blank lines are
// passed over, and a malformed word is used up before the error is raised.
std::int32_t Console::ReadNumber() {
  if (Latched()) return 0;
  std::string_view word;
  for (;;) {
    if (!typedLineOpen_) TypeLine(TypedLineLimit);
    word = NextWord(typedLine_.view(), typedPosition_);
    if (!word.empty()) break;
    typedLineOpen_ = false;  // a line end is a blank too
  }
  std::optional<std::int32_t> value = NumberValue(word);
  if (!value) {
    Fail(InvalidNumericFormat);
    return 0;
  }
  return *value;
}

void Console::DropRestOfLine() {
  if (Latched()) return;
  typedLineOpen_ = false;
}

void Console::Tone(int hertz, int milliseconds, ToneKind kind) {
  Present(false);
  terminal_.Sound(hertz, milliseconds, kind);
}

int Console::TakeErrorCode() {
  int code = latchedCode_;
  latchedCode_ = 0;
  return code;
}

// Does not return in Stop mode. Otherwise the first error is kept, and later ones are ignored
// until it is taken.
void Console::Fail(int code, Location where) {
  if (mode_ == TextMode::Stop) Stop(code, where);
  if (!Latched()) latchedCode_ = code;
}

void Console::Stop(int code, Location where) { Stop(code, std::string_view(), where); }

void Console::Stop(int code, std::string_view reason, Location where) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.", code, where.unit,
                where.line);
  screen_.Write(report);
  screen_.WriteLineEnd();
  Present(false);
  terminal_.Exit(code, screen_, reason);
  std::abort();  // a terminal's Exit never returns
}

void Console::Exit(int status) {
  Present(false);
  terminal_.Exit(status, screen_, {});
  std::abort();
}

}  // namespace console
