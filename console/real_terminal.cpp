#include "console/real_terminal.h"

#include <curses.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/terminfo.h"

namespace console {

namespace {

// Esc reads as Esc at once; the sequences of cursor and function keys
// arrive well within this time.
constexpr int EscapeDelayMilliseconds = 25;
// The longest a wait for a key goes without looking for a pending suspend.
constexpr int KeyPollMilliseconds = 100;
// The PC's timer clock, whose divisor sets the speaker's pitch.
constexpr int SpeakerClockHertz = 1193180;

// ---- Signals --------------------------------------------------------------
//
// Ending signals (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP) give the terminal back in
// the handler itself, with nothing but write() and tcsetattr(), which are
// async-signal-safe, and bytes made ready when the terminal was taken; then
// the program ends with status 128 + the signal's number, as a shell reports
// it. So they work whatever the program is doing, waiting for a key or
// computing. They are blocked while ncurses changes the terminal's modes or
// sends a screen update, so a handler never cuts into ncurses' output or
// finds the terminal half taken.
//
// A suspend (Ctrl-Z) needs ncurses to come back and draw the screen anew,
// which a handler must not call. Its handler only notes the request; a wait
// for a key looks at it at least every KeyPollMilliseconds and suspends
// there. A program busy computing stops when it next waits for a key.
//
// An abort (a failed assertion, an uncaught exception) gives the terminal
// back the same way, then dies as it would have.

// Bytes for the terminal, in a fixed buffer: a handler can neither allocate
// nor rely on an object that static destruction may already have ended.
template <std::size_t Capacity>
struct TerminalBytes {
  std::array<char, Capacity> data{};
  std::size_t size = 0;
  void Append(std::string_view bytes) {
    for (char byte : bytes) {
      if (size < data.size()) data[size++] = byte;
    }
  }
};

volatile std::sig_atomic_t terminalTaken = 0;  // the terminal is in the program's modes
volatile std::sig_atomic_t screenShown = 0;    // a screen has been drawn on it
volatile std::sig_atomic_t lastUsedRow = 0;    // the lowest row of it that shows anything
volatile std::sig_atomic_t suspendRequested = 0;
struct termios shellModes;
// Attributes, colours, cursor and keypad as a shell expects them.
TerminalBytes<512> resetBytes;
// [row]: the cursor to the start of the line below that row of the model
// ([0]: to the top), where the shell's prompt will come.
std::array<TerminalBytes<32>, ScreenRows + 1> belowRowBytes;

constexpr std::array EndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

template <std::size_t Capacity>
void WriteAll(const TerminalBytes<Capacity>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size) {
    ssize_t count = write(STDOUT_FILENO, bytes.data.data() + written, bytes.size - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // the terminal is gone: nothing left to restore
    written += static_cast<std::size_t>(count);
  }
}

void GiveBackFromHandler() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  WriteAll(resetBytes);
  if (screenShown) WriteAll(belowRowBytes[static_cast<std::size_t>(lastUsedRow)]);
  tcsetattr(STDOUT_FILENO, TCSANOW, &shellModes);
}

extern "C" void EndOnSignal(int signalNumber) {
  GiveBackFromHandler();
  _exit(128 + signalNumber);
}

extern "C" void RestoreOnAbort(int) {
  int savedErrno = errno;
  GiveBackFromHandler();
  errno = savedErrno;  // the handler was one-shot: abort now ends the program as usual
}

extern "C" void NoteSuspend(int) { suspendRequested = 1; }

const sigset_t& HeldSignals() {
  static const sigset_t held = [] {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : EndingSignals) sigaddset(&set, signalNumber);
    sigaddset(&set, SIGTSTP);
    return set;
  }();
  return held;
}

// Holds the ending and suspend signals back while ncurses works on the
// terminal; they are delivered when it is done.
class SignalHold {
 public:
  SignalHold() { sigprocmask(SIG_BLOCK, &HeldSignals(), &previous_); }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// A signal the program was started with ignored (nohup, a background job)
// stays ignored.
void Handle(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction current;
  if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_mask = HeldSignals();
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

void HandleSignals() {
  for (int signalNumber : EndingSignals) Handle(signalNumber, EndOnSignal, 0);
  // No SA_RESTART: the wait for a key wakes up at once to suspend.
  Handle(SIGTSTP, NoteSuspend, 0);
  Handle(SIGABRT, RestoreOnAbort, SA_RESETHAND);
}

// ---- Taking and giving back ---------------------------------------------

std::string TerminalType() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

[[noreturn]] void Refuse(std::string_view programName, const std::string& reason) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(programName.size()), programName.data(),
               reason.c_str());
  std::exit(1);
}

void CheckSize(std::string_view programName, int columns, int rows) {
  if (columns >= ScreenColumns && rows >= ScreenRows) return;
  Refuse(programName, "needs a terminal of at least " + std::to_string(ScreenColumns) + "x" +
                          std::to_string(ScreenRows) + ", this one is " +
                          std::to_string(columns) + "x" + std::to_string(rows));
}

void PrepareBytesForHandlers() {
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx"}) {
    resetBytes.Append(CapabilityBytes(name));
  }
  // The cursor goes to the row, and a line end takes it to the row below:
  // below the model's last row, a terminal of exactly 25 rows scrolls one
  // line for the prompt.
  belowRowBytes[0].Append(CursorMoveBytes(0, 0));
  for (int row = 1; row <= ScreenRows; ++row) {
    belowRowBytes[static_cast<std::size_t>(row)].Append(CursorMoveBytes(row - 1, 0));
    belowRowBytes[static_cast<std::size_t>(row)].Append("\r\n");
  }
}

// Takes the terminal for the program (its modes, keypad, screen) and gives
// it back as it was, once, on every way out: Exit and the end of main
// (GiveBack, the destructor), std::exit from anywhere (an atexit handler),
// ending signals and aborts (the handlers above). The last screen stays, and
// the cursor is left on the line below what it shows, for the shell's prompt.
class TerminalGuard {
 public:
  explicit TerminalGuard(std::string_view programName);
  ~TerminalGuard() {
    GiveBack();
    if (active == this) active = nullptr;
  }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Gives the terminal back for good; later calls do nothing.
  void GiveBack() {
    Leave();
    givenBack_ = true;
  }

  // Gives the terminal back, stops the program as Ctrl-Z asked, and takes
  // the terminal's modes again when the program goes on. The caller then
  // draws the whole screen anew, which brings back the rest.
  void Suspend();

 private:
  static void Leave();
  static void GiveBackAtExit() {
    if (active != nullptr) active->GiveBack();
  }

  static inline TerminalGuard* active = nullptr;
  bool givenBack_ = false;
};

TerminalGuard::TerminalGuard(std::string_view programName) {
  tcgetattr(STDOUT_FILENO, &shellModes);
  // Ours before ncurses starts: it only sets up its own handlers for
  // signals that nobody handles yet.
  HandleSignals();
  // A write past the file-size limit then fails with EFBIG, which the
  // program reports, instead of ending it with the terminal still taken.
  std::signal(SIGXFSZ, SIG_IGN);
  SignalHold hold;
  use_tioctl(TRUE);  // the size the terminal reports, not a stale LINES or COLUMNS
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    Refuse(programName, "cannot use this terminal (TERM=" + TerminalType() + ")");
  }
  StayOnMainScreen();
  cbreak();  // not raw: Ctrl-C, Ctrl-\ and Ctrl-Z stay signals
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(EscapeDelayMilliseconds);
  timeout(KeyPollMilliseconds);
  // Every update is drawn in full even with keys waiting: ncurses would
  // otherwise put it off, and the last one before an end could be lost.
  typeahead(-1);
  PrepareBytesForHandlers();
  terminalTaken = 1;
  active = this;
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(GiveBackAtExit) == 0;
  // A terminal that cannot put the cursor at a row and column (TERM=dumb)
  // would show every row run together, and the cursor could not be left
  // below the last screen.
  if (CursorMoveBytes(0, 0).empty()) {
    Leave();
    Refuse(programName,
           "cannot use this terminal (TERM=" + TerminalType() + "): it cannot move the cursor");
  }
  if (COLS < ScreenColumns || LINES < ScreenRows) {  // a terminal that did not tell its size
    Leave();
    CheckSize(programName, COLS, LINES);
  }
}

void TerminalGuard::Leave() {
  SignalHold hold;
  if (!terminalTaken) return;
  terminalTaken = 0;
  endwin();
  if (screenShown) WriteAll(belowRowBytes[static_cast<std::size_t>(lastUsedRow)]);
}

void TerminalGuard::Suspend() {
  if (givenBack_) return;
  Leave();
  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // the program stops here until it is continued
  Handle(SIGTSTP, NoteSuspend, 0);
  SignalHold hold;
  reset_prog_mode();
  terminalTaken = 1;
}

// ---- Showing the model and reading keys ------------------------------------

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
  if (hertz <= 0 || milliseconds <= 0) return false;
  unsigned long period = static_cast<unsigned long>(std::min(SpeakerClockHertz / hertz, 0xFFFF));
  unsigned long duration = static_cast<unsigned long>(std::min(milliseconds, 0xFFFF));
  return ioctl(STDOUT_FILENO, KDMKTONE, (duration << 16) | period) == 0;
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
  explicit NcursesTerminal(std::string_view programName)
      : programName_(programName), guard_(programName) {
    PrepareGlyphs();
    PrepareColours();
  }

  void Show(const Screen& screen) override {
    SignalHold hold;
    Draw(screen);
    refresh();
    screenShown = 1;
    lastUsedRow = LastUsedRow(screen);
  }

  KeyPress ReadKey(const Screen& screen) override {
    for (;;) {
      if (suspendRequested) {
        suspendRequested = 0;
        guard_.Suspend();
        Redraw(screen);
      }
      wint_t input = 0;
      int kind = get_wch(&input);
      if (kind == ERR) {  // the poll's time is up, or a signal came
        if (InputGone()) Exit(128 + SIGHUP, screen, {});
        continue;
      }
      if (kind == KEY_CODE_YES && input == KEY_RESIZE) {
        Redraw(screen);
        continue;
      }
      std::optional<KeyPress> press =
          DecodeKey(kind == KEY_CODE_YES ? TerminalInput::KeyCode(static_cast<int>(input))
                                         : TerminalInput::Character(input));
      if (press) return *press;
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
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  void Redraw(const Screen& screen) override {
    SignalHold hold;
    clearok(curscr, TRUE);
    Draw(screen);
    refresh();
  }

  [[noreturn]] void Exit(int status, const Screen& screen, std::string_view reason) override {
    Show(screen);
    guard_.GiveBack();
    if (!reason.empty()) {
      std::fprintf(stderr, "%s: %.*s\n", programName_.c_str(), static_cast<int>(reason.size()),
                   reason.data());
    }
    std::exit(status);
  }

 private:
  // A character the locale cannot show in one column shows as "?", so the
  // screen's layout holds on any terminal.
  void PrepareGlyphs() {
    for (int byte = 0; byte < 256; ++byte) {
      auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(byte)));
      glyphs_[static_cast<std::size_t>(byte)] = wcwidth(glyph) == 1 ? glyph : L'?';
    }
  }

  // One colour pair per foreground over the terminal's own background. A
  // terminal of eight colours shows the bright ones in bold.
  void PrepareColours() {
    if (!has_colors() || start_color() == ERR) return;
    short background = use_default_colors() == OK ? -1 : COLOR_BLACK;
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 16;
    for (int colour = 0; colour < (sixteenColours_ ? 16 : 8); ++colour) {
      short foreground = static_cast<short>(CursesColours[colour & 7] + (colour & Bright));
      init_pair(static_cast<short>(colour + 1), foreground, background);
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
  // the cells that changed.
  void Draw(const Screen& screen) {
    int rows = std::min(ScreenRows, LINES);
    int columns = std::min(ScreenColumns, COLS);
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const Cell& cell = screen.At(column, row);
        attr_t attributes;
        short pair;
        Style(cell.attribute, attributes, pair);
        wchar_t text[2] = {glyphs_[cell.character], L'\0'};
        cchar_t shown;
        setcchar(&shown, text, attributes, pair, nullptr);
        // The bottom right cell is written although the cursor cannot
        // go past it; the error this reports means nothing here.
        mvadd_wch(row - 1, column - 1, &shown);
      }
    }
    move(std::min(screen.ScreenRow(), rows) - 1, std::min(screen.ScreenColumn(), columns) - 1);
  }

  std::string programName_;
  TerminalGuard guard_;
  std::array<wchar_t, 256> glyphs_{};
  bool coloured_ = false;
  bool sixteenColours_ = false;
};

}  // namespace

std::unique_ptr<Terminal> OpenRealTerminal(std::string_view programName) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Refuse(programName, "needs a terminal: standard input and output must both be one");
  }
  std::setlocale(LC_ALL, "");
  struct winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    CheckSize(programName, size.ws_col, size.ws_row);
  }
  return std::make_unique<NcursesTerminal>(programName);
}

}  // namespace console
