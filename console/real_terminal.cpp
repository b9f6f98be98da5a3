#include "console/real_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/speaker_tone.h"
#include "console/terminal_guard.h"
#include "console/terminal_size.h"
#include "console/terminfo.h"

namespace console {

namespace {

// Lengths of waits, chosen by feel: a few milliseconds either way change
// how soon something comes, not what.
// The longest a wait for a key goes without looking for a pending suspend
// or resize.
constexpr int KeyPollMilliseconds = 100;
// How long a terminal asked to resize itself has to do it.
constexpr auto ResizeWait = std::chrono::milliseconds(500);
constexpr auto ResizePollInterval = std::chrono::milliseconds(10);

std::string TerminalType() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

// One line on standard error: the program's name and why it ends.
void SayWhy(std::string_view programName, std::string_view reason) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(programName.size()), programName.data(),
               static_cast<int>(reason.size()), reason.data());
}

[[noreturn]] void Refuse(std::string_view programName, std::string_view reason) {
  SayWhy(programName, reason);
  std::exit(1);
}

// Memory ran out before there was a screen to show a stop on: the run-time
// error all the same, told on standard error alone.
[[noreturn]] void RefuseForMemory(std::string_view programName) {
  SayWhy(programName, OutOfMemoryReason);
  std::exit(OutOfMemory);
}

// ---- The terminal's size ---------------------------------------------------

// What the terminal says its size is; nothing when it does not say.
std::optional<TerminalSize> ReportedSize() {
  struct winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

// Asks the terminal once to grow to the screen's size, and waits until it
// has, or until the wait for it is over.
void AskToFitTheScreen(TerminalSize size) {
  std::string request = WindowSizeRequest(size);
  if (write(STDOUT_FILENO, request.data(), request.size()) < 0) return;
  auto deadline = std::chrono::steady_clock::now() + ResizeWait;
  while (!FitsTheScreen(size) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(ResizePollInterval);
    size = ReportedSize().value_or(size);
  }
}

// ---- Taking the terminal ---------------------------------------------------

// Address space held back while ncurses sets itself up, and given back just
// after it: ncurses builds its table of capability names only when it is
// first asked for a capability, and crashes when it cannot; the rest of the
// start wants a little more. Held back, memory that is short runs out in
// newterm, which says so.
constexpr std::size_t StartReserveBytes = 256 * 1024;

class AddressSpaceReserve {
 public:
  // Unusable pages still count against the program's address-space limit.
  AddressSpaceReserve() {
    // No file: the descriptor -1 that portable code gives, which Linux ignores.
    void* start = mmap(nullptr, StartReserveBytes, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    start_ = start == MAP_FAILED ? nullptr : start;
  }
  ~AddressSpaceReserve() {
    if (start_ != nullptr) munmap(start_, StartReserveBytes);
  }
  AddressSpaceReserve(const AddressSpaceReserve&) = delete;
  AddressSpaceReserve& operator=(const AddressSpaceReserve&) = delete;

  bool Held() const { return start_ != nullptr; }

 private:
  void* start_ = nullptr;
};

void LeaveCurses() { endwin(); }
void RetakeCurses() { reset_prog_mode(); }

// Ctrl+S and Ctrl+Q are keys, not the terminal's flow control, and Enter
// (CR) and Ctrl+J (LF) come as they were typed. ncurses keeps these as the
// program's modes, for after a suspend. (Standard output's terminal, whose
// modes ncurses sets and the guard gives back.)
void TakeKeysAsTyped() {
  struct termios modes;
  if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
}

// xterm's "meta sends escape": Alt and a letter come as Esc and the letter,
// not as the letter with its eighth bit set (an accented letter). The
// user's own setting is saved first and restored at the end, rather than
// switched off, which would undo it for a user who has it on; a terminal
// without the mode, or without its saving, takes no notice.
constexpr std::string_view MetaSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view MetaSendsEscapeBack = "\x1b[?1036r";

// Bracketed paste: a paste comes marked (Esc [ 200 ~ to Esc [ 201 ~), and
// the key decoder takes it as typed text that never acts. It is switched
// off again, as a shell expects to find it (a shell that wants it asks for
// it at each prompt).
constexpr std::string_view BracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view BracketedPasteOff = "\x1b[?2004l";

// The terminal's modes the program asks for while it holds the terminal,
// and the bytes that give the user's own back. A terminal without one of
// them ignores its bytes, as it does any private mode it lacks.
std::string ModesOnBytes() {
  return std::string(MetaSendsEscapeOn) + std::string(BracketedPasteOn);
}
std::string ModesBackBytes() {
  return std::string(MetaSendsEscapeBack) + std::string(BracketedPasteOff);
}

// Attributes, colours and cursor as a shell expects them. The keypad is
// never switched to its application mode: the key decoder knows both.
std::string ResetBytes() {
  std::string bytes;
  for (const char* name : {"sgr0", "op", "cnorm"}) bytes += CapabilityBytes(name);
  return bytes;
}

// The cursor goes to the row, and a line end takes it to the row below:
// below the model's last row, a terminal of exactly 25 rows scrolls one
// line for the prompt. What is below is cleared in the terminal's own
// colours (the reset comes first), so no row of the screen's background
// stays under the prompt.
BelowRowBytes MovesBelowRows() {
  std::string clearBelow = CapabilityBytes("ed");
  BelowRowBytes moves;
  moves[0] = CursorMoveBytes(0, 0) + clearBelow;
  for (int row = 1; row <= ScreenRows; ++row) {
    moves[static_cast<std::size_t>(row)] = CursorMoveBytes(row - 1, 0) + "\r\n" + clearBelow;
  }
  return moves;
}

// Typed text in the locale's character set: UTF-8, or one byte per
// character as the locale says.
TextDecoding TextDecodingOfLocale() {
  if (std::string_view(nl_langinfo(CODESET)) == "UTF-8") return TextDecoding::Utf8();
  std::array<char32_t, 128> upperHalf{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) {  // (btowc(256) would give WEOF: no byte)
    std::wint_t character = btowc(byte);
    if (character != WEOF) upperHalf[static_cast<std::size_t>(byte - 0x80)] = character;
  }
  return TextDecoding::SingleByte(upperHalf);
}

KeyTime Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- Showing the model -----------------------------------------------------

// The curses colour for each PC colour 0 to 7: the PC numbers blue 1 and
// red 4, curses the other way round.
constexpr std::array<short, 8> CursesColours = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// Sounds the Linux console's speaker at the tone's pitch. Anywhere else (a
// terminal emulator, a console this program may not sound) the request
// fails and nothing sounds.
bool SoundSpeaker(int hertz, int milliseconds) {
  std::optional<unsigned long> request = SpeakerToneRequest(hertz, milliseconds);
  return request && ioctl(STDOUT_FILENO, KDMKTONE, *request) == 0;
}

// The lowest row that shows anything (0 for none): when the program ends,
// the shell's prompt comes below it, so the whole last screen stays in
// view and nothing of it is written over.
int LastUsedRow(const Screen& screen) {
  for (int row = ScreenRows; row >= 1; --row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      std::uint8_t character = screen.At(column, row).character;
      if (character != ' ' && character != 0) return row;
    }
  }
  return 0;
}

// Standard input no longer a terminal: it was hung up while hang-ups are
// ignored (nohup).
bool InputGone() {
  struct termios modes;
  return tcgetattr(STDIN_FILENO, &modes) != 0;
}

class NcursesTerminal final : public Terminal {
 public:
  NcursesTerminal(std::string_view programName, Multiplexer host)
      : programName_(programName), host_(host) {
    TakeTerminal();
    PrepareGlyphs();
    PrepareColours();
  }

  void Show(const Screen& screen) override {
    SignalHold hold;
    FollowSize();
    Draw(screen);
    refresh();
  }

  // Keys decoded before a suspend or a change of size wait until the
  // terminal is drawn anew.
  std::optional<KeyPress> ReadKey(const Screen&) override {
    for (;;) {
      if (guard_.SuspendRequested()) {
        guard_.Suspend();
        return std::nullopt;
      }
      FollowSize();
      if (drawAnew_) return std::nullopt;
      if (nextKey_ < keys_.size()) return keys_[nextKey_++];
      keys_.clear();
      nextKey_ = 0;
      std::optional<KeyTime> deadline = decoder_.Deadline();
      KeyTime wait = KeyPollMilliseconds;
      if (deadline) wait = std::clamp<KeyTime>(*deadline - Now(), 0, KeyPollMilliseconds);
      struct pollfd input{STDIN_FILENO, POLLIN, 0};  // its revents are poll's to set
      int ready = poll(&input, 1, static_cast<int>(wait));
      if (ready < 0 && errno == EINTR) continue;  // a signal came: a suspend or a resize, perhaps
      if (ready < 0) EndWithTheTerminalGone();
      if (ready == 0) {
        decoder_.Expire(Now(), keys_);  // settles only what has waited its time
        if (InputGone()) EndWithTheTerminalGone();
        continue;
      }
      std::array<char, 256> bytes;  // any size would do: keys split across reads decode the same
      ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) EndWithTheTerminalGone();  // the terminal hung up
      // Bytes there when the wait ends came in time for what was held back,
      // even when the program itself was late to look.
      KeyTime now = Now();
      if (deadline) now = std::min(now, *deadline - 1);
      decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)), now, keys_);
    }
  }

  // A refusal rings the terminal's bell where the speaker cannot sound; a
  // wait stays silent there. Keys typed meanwhile wait in the terminal.
  void Sound(int hertz, int milliseconds, ToneKind kind) override {
    bool sounded = SoundSpeaker(hertz, milliseconds);
    if (kind == ToneKind::Refusal && !sounded) {
      SignalHold hold;
      beep();
    }
    WaitWatchingTheTerminal(milliseconds);
  }

  // Every cell is sent again: the terminal is cleared first, whatever
  // ncurses thinks it shows, and its attributes are reset, whatever was
  // written to it meanwhile.
  void Redraw(const Screen& screen) override {
    SignalHold hold;
    if (write(STDOUT_FILENO, resetBytes_.data(), resetBytes_.size()) < 0) return;
    FollowSize();  // a change noted since the console asked the size, which it will ask again
    clearok(curscr, TRUE);
    Draw(screen);
    refresh();
    drawAnew_ = false;
  }

  TerminalSize Size() override {
    FollowSize();
    return TerminalSize{COLS, LINES};
  }
  Multiplexer Host() const override { return host_; }

  [[noreturn]] void Exit(int status, const Screen&, std::string_view reason) override {
    guard_.GiveBack();
    if (!reason.empty()) SayWhy(programName_, reason);
    std::exit(status);
  }

 private:
  // The terminal hung up (while hang-ups are ignored, or before the signal
  // came): the program ends as SIGHUP would have ended it. No file is
  // being written at a wait.
  [[noreturn]] void EndWithTheTerminalGone() {
    guard_.GiveBack();
    std::exit(128 + SIGHUP);
  }

  // Waits `milliseconds` for a tone; a terminal that goes away meanwhile
  // ends the program at once, not when the tone is over. Keys typed
  // meanwhile stay in the terminal for the next read.
  void WaitWatchingTheTerminal(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      // No events asked for: only a hang-up or an error wakes the wait.
      struct pollfd input{STDIN_FILENO, 0, 0};  // its revents are poll's to set
      int ready = poll(&input, 1, static_cast<int>(left.count()));
      if (ready > 0) EndWithTheTerminalGone();
      if (ready < 0 && errno != EINTR) {
        std::this_thread::sleep_for(left);
        return;
      }
    }
  }

  // The terminal's modes, screen and keys for the program. Signals are held
  // meanwhile, so a handler never finds the terminal half taken. Keys are
  // read as bytes (ncurses' own key reading stays off) and the terminal's
  // cursor and keypad modes stay as the shell left them.
  void TakeTerminal() {
    {
      SignalHold hold;
      use_tioctl(TRUE);  // the size the terminal reports, not a stale LINES or COLUMNS
      {
        AddressSpaceReserve reserve;  // given back as newterm is done
        if (!reserve.Held()) RefuseForMemory(programName_);
        errno = 0;  // newterm need not set it: a stale ENOMEM would read as memory short
        if (newterm(nullptr, stdout, stdin) == nullptr) {
          // Memory that ran out is no fault of the terminal's. (No exception:
          // with this little memory, throwing one may fail too.)
          if (errno == ENOMEM) RefuseForMemory(programName_);
          Refuse(programName_, "cannot use this terminal (TERM=" + TerminalType() + ")");
        }
      }
      StayOnMainScreen();
      KeepThePalette();
      // ncurses' newterm takes these modes already; its manual asks for
      // them all the same, as the modes a terminal starts in are inherited.
      cbreak();  // not raw: Ctrl-C, Ctrl-\ and Ctrl-Z stay signals
      noecho();
      nonl();
      TakeKeysAsTyped();
      // Every update is drawn in full even with keys waiting. ncurses 6.4
      // only looks for them (a poll per update) and draws all the same;
      // older ones put the update off, and the last one before an end
      // could be lost. (So no test here can tell this line's absence.)
      typeahead(-1);  // no descriptor: ncurses takes any below 0 so
      resetBytes_ = ResetBytes();
      guard_.Taken({LeaveCurses, RetakeCurses}, ModesOnBytes(), resetBytes_ + ModesBackBytes(),
                   MovesBelowRows());
    }
    // The escape delay is read once, as ncurses programs read it.
    decoder_ = KeyDecoder(TextDecodingOfLocale(), TerminalKeySequences(),
                          EscapeDelayOf(std::getenv("ESCDELAY")));
    // A terminal that cannot put the cursor at a row and column (TERM=dumb)
    // would show every row run together, and the cursor could not be left
    // below the last screen.
    if (!CanMoveTheCursor()) {
      guard_.GiveBack();
      Refuse(programName_,
             "cannot use this terminal (TERM=" + TerminalType() + "): it cannot move the cursor");
    }
    // A terminal that does not tell its size never tells of a new one
    // either: waiting for it to grow would be waiting for ever.
    TerminalSize size{COLS, LINES};
    if (!ReportedSize() && !FitsTheScreen(size)) {
      guard_.GiveBack();
      Refuse(programName_, TooSmallReason(size, Multiplexer::None, false));
    }
  }

  // ncurses' screen takes the terminal's new size once a change is noted,
  // and the terminal is to be drawn anew before a key counts.
  void FollowSize() {
    if (!guard_.Resized()) return;
    drawAnew_ = true;
    if (std::optional<TerminalSize> size = ReportedSize()) {
      SignalHold hold;
      resize_term(size->rows, size->columns);
    }
  }

  // A character the locale cannot show in one column shows as "?", so the
  // screen's layout holds on any terminal.
  void PrepareGlyphs() {
    for (int byte = 0; byte < 256; ++byte) {
      auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)));
      glyphs_[static_cast<std::size_t>(byte)] = wcwidth(glyph) == 1 ? glyph : L'?';
    }
  }

  // One colour pair per foreground, each over black, the screen's own
  // background, never the terminal's: light grey, white and yellow read the
  // same on a terminal of light colours. A terminal of eight colours shows
  // the bright ones in bold. One of fewer colours shows all in its own
  // colours, the bright ones in bold: its own colours are the only pair
  // sure to read on it.
  void PrepareColours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS < 8 || COLOR_PAIRS <= 8) return;
    // The terminal's own colours stay those of the cells the screen leaves
    // alone (beyond its 80 by 25): without them, ncurses would also clear
    // the bottom row at the end to put them back, and the last screen's
    // bottom row with it.
    use_default_colors();
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 16;
    for (int colour = 0; colour < (sixteenColours_ ? 16 : 8); ++colour) {
      short foreground = static_cast<short>(CursesColours[colour & 7] + (colour & Bright));
      init_pair(static_cast<short>(colour + 1), foreground, COLOR_BLACK);
    }
    coloured_ = true;
  }

  void Style(std::uint8_t attribute, attr_t& attributes, short& pair) const {
    int colour = attribute & 0x0F;
    attributes = (attribute & Blinking) ? A_BLINK : A_NORMAL;
    if ((colour & Bright) && !sixteenColours_) attributes |= A_BOLD;
    pair = coloured_ ? static_cast<short>((sixteenColours_ ? colour : colour & 7) + 1) : 0;
  }

  // Copies what fits of the model into ncurses' screen, which sends only
  // the cells that changed. A row goes in at once, and a cell like the one
  // before it (most are blanks) reuses its complex character: a cell at a
  // time, the first screen's copying took longer than the rest of the start.
  // (Whole rows also write the bottom right cell, where adding a character
  // would fail for the cursor that cannot go past it.)
  void Draw(const Screen& screen) {
    guard_.Shown(LastUsedRow(screen));
    int rows = std::min(ScreenRows, LINES);
    int columns = std::min(ScreenColumns, COLS);
    std::array<cchar_t, ScreenColumns> line{};
    for (int row = 1; row <= rows; ++row) {
      const Cell* previous = nullptr;
      for (int column = 1; column <= columns; ++column) {
        const Cell& cell = screen.At(column, row);
        auto& shown = line[static_cast<std::size_t>(column - 1)];
        if (previous != nullptr && previous->character == cell.character &&
            previous->attribute == cell.attribute) {
          shown = line[static_cast<std::size_t>(column - 2)];
        } else {
          attr_t attributes;
          short pair;
          Style(cell.attribute, attributes, pair);
          wchar_t text[2] = {glyphs_[cell.character], L'\0'};
          setcchar(&shown, text, attributes, pair, nullptr);
        }
        previous = &cell;
      }
      mvadd_wchnstr(row - 1, 0, line.data(), columns);
    }
    move(std::min(screen.ScreenRow(), rows) - 1, std::min(screen.ScreenColumn(), columns) - 1);
  }

  std::string programName_;
  Multiplexer host_;
  TerminalGuard guard_;  // before ncurses starts: it sets up no handlers of its own then
  std::string resetBytes_;
  KeyDecoder decoder_;
  std::vector<KeyPress> keys_;  // decoded and not yet read, from keys_[nextKey_]
  std::size_t nextKey_ = 0;
  std::array<wchar_t, 256> glyphs_{};
  bool coloured_ = false;
  bool sixteenColours_ = false;
  bool drawAnew_ = false;  // its size changed since it was last drawn anew
};

}  // namespace

Terminal& OpenRealTerminal(std::string_view programName) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse(programName, "needs a terminal: standard input and output must both be one");
  }
  // The user's character set, for the screen's glyphs and typed text. Only
  // that: no number the programs show or read goes through the locale.
  std::setlocale(LC_CTYPE, "");
  Multiplexer host = MultiplexerOf(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
  // A multiplexer's pane can only be resized by its user. A terminal that
  // stays small has the console wait for it to grow.
  if (std::optional<TerminalSize> size = ReportedSize();
      size && !FitsTheScreen(*size) && host == Multiplexer::None) {
    AskToFitTheScreen(*size);
  }
  // Not on the heap: when memory is this short, neither the terminal nor
  // the exception that says so may find room there. Whatever of the
  // terminal was taken is back when memory runs out.
  static std::optional<NcursesTerminal> terminal;
  try {
    terminal.emplace(programName, host);
  } catch (const std::bad_alloc&) {
    RefuseForMemory(programName);
  }
  return *terminal;
}

}  // namespace console
