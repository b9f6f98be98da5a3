// Programs in a private tmux server's window, driven by keys and read back as rows of text.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

// End-to-end tests of the programs in a real terminal: each TmuxSession is a
// private tmux server (its own socket in a directory of its own, no
// configuration read) with one window of a given size running one command
// in a given directory. Tests type keys into it and read its screen back as
// rows of text.
//
//   testing_support::TemporaryDirectory directory;
//   testing_support::TmuxSession session({testing_support::ProgramPath("velmora")}, directory.path());
//   ASSERT_TRUE(session.WaitForText("6---STOP!"));
//   EXPECT_EQ(session.Screen()[9], "                           1---Set VARIABLE Values.");
//   session.Type("6");
//   EXPECT_EQ(session.WaitForExit(), 0);
//
// Rows and columns count from 1 in the helpers below, as on the programs'
// screens; Screen() is a plain vector, so Screen()[0] is row 1.
namespace testing_support {

// Whether a program named tmux is on PATH. Without it every test of a
// program that links tests/support/skip_without_tmux.cpp is skipped before it starts.
bool TmuxOnPath();

// The built program of this name (velmora, breskol-exact, breskol-float).
std::string ProgramPath(std::string_view program);

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  // TERM inside the session; "screen" has a terminfo entry wherever ncurses
  // is installed (8 colours), "tmux-256color" needs the fuller set.
  std::string term = "screen";
  // More variables for the session's command, each NAME=value.
  std::vector<std::string> environment = {};
};

// Whether this machine has a terminfo entry for `term`.
bool HasTerminfo(const std::string& term);

// How long a wait for the screen or for the program's end may take before
// it fails. It is only an upper bound; waits end as soon as they can.
inline constexpr std::chrono::seconds DefaultWait{20};

class TmuxSession {
 public:
  using Rows = std::vector<std::string>;

  // Starts `command` (a program and its arguments) in a new session of the
  // given size, with `directory` as its working directory, a UTF-8 locale
  // and TERM as the options say. Throws std::runtime_error if tmux fails.
  TmuxSession(const std::vector<std::string>& command, const std::filesystem::path& directory,
              TmuxOptions options = {});
  // A session running /bin/sh with the prompt "$ ", for tests that start
  // a program from a shell and use the terminal after it.
  static TmuxSession Shell(const std::filesystem::path& directory, TmuxOptions options = {});
  // Kills the tmux server and whatever still runs in it.
  ~TmuxSession();
  TmuxSession(TmuxSession&& other) noexcept;
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  TmuxSession& operator=(TmuxSession&&) = delete;

  // Types `text` as it stands (each character one key).
  void Type(std::string_view text);
  // Presses keys by their tmux names: "Enter", "Escape", "BSpace", "Tab",
  // "Up", "Home", "F1", "C-c" (Ctrl-C), "C-z", "C-\\"...
  void Press(std::string_view keyName);
  // Sends these bytes as they stand, in one write to the program (an
  // escape sequence, a byte that is no UTF-8).
  void SendBytes(std::string_view bytes);
  // Pastes `text` as tmux's paste-buffer does: bracketed (between Esc [
  // 200 ~ and Esc [ 201 ~) when the program has asked for bracketed paste,
  // as it stands otherwise; its bytes as given, line ends included.
  void Paste(std::string_view text);
  // Types a line of text and presses Enter.
  void TypeLine(std::string_view text) {
    Type(text);
    Press("Enter");
  }

  // The screen now: one string per row (UTF-8, blanks at the end cut off).
  Rows Screen() const;
  // The screen with its colours and attributes as escape sequences
  // (capture-pane -e), one string per row.
  Rows ScreenWithColours() const;
  // The same with the blanks at the rows' ends kept (capture-pane -e -N):
  // every cell the program wrote, up to the last one of each row.
  Rows ScreenWithColouredBlanks() const;

  struct Position {
    int column = 0;
    int row = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  // Where the terminal's cursor is, from (1, 1).
  Position Cursor() const;

  // Waits until the screen shows `text` somewhere.
  ::testing::AssertionResult WaitForText(std::string_view text,
                                         std::chrono::milliseconds limit = DefaultWait);
  // Waits until `condition` holds for the screen; `what` names it for the
  // failure message, which shows the last screen.
  ::testing::AssertionResult WaitUntil(const std::function<bool(const Rows&)>& condition,
                                       std::string_view what,
                                       std::chrono::milliseconds limit = DefaultWait);

  // Waits for the session's command to end and gives its exit status
  // (128 + the signal's number if a signal ended it, as a shell says it);
  // nothing if it did not end within the limit. Its last screen stays, but
  // its very last output may come a moment after: wait for what it shows
  // rather than read the screen at once. (A shell session, where the
  // terminal stays open, has no such delay.)
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = DefaultWait);
  bool Exited() const;

  // Whether the terminal's bell has rung since the session started.
  bool BellRang() const;

  // Sends a signal to the terminal's foreground process group, as the
  // terminal itself does for Ctrl-C.
  void Signal(int signalNumber);
  // Gives the window a new size, as when a terminal window is resized.
  void Resize(int columns, int rows);

 private:
  TmuxSession() = default;
  void Start(const std::string& shellCommand, const std::filesystem::path& directory,
             const TmuxOptions& options);
  // Runs one tmux command on this session's server; its output.
  std::string Tmux(const std::vector<std::string>& arguments) const;
  std::string Query(const std::string& format) const;

  std::filesystem::path socketDirectory_;  // the server's socket's, where tmux runs
  int rows_ = 25;
};

// A shell session for tests that start a program from a shell and then use
// the terminal: the terminal's modes are noted before the program starts,
// so that the test can tell whether the program gave them back.
//
//   testing_support::ShellRun run;
//   run.Start(testing_support::ProgramPath("velmora"));
//   ...
//   EXPECT_TRUE(run.EndedWith(0));  // its status, and the modes as before
class ShellRun {
 public:
  explicit ShellRun(TmuxOptions options = {});
  // Types the command line and Enter at the shell's prompt.
  void Start(const std::string& commandLine) { session_.TypeLine(commandLine); }
  // Waits for the shell's prompt, then asks the shell for the last
  // command's exit status and whether the terminal's modes are those it
  // had at the start, and pastes a line to it, which must come unbracketed
  // (the program turned bracketed paste off); success when it says all of
  // them as expected.
  ::testing::AssertionResult EndedWith(int status);

  TmuxSession& session() { return session_; }
  // The shell's working directory, empty at the start.
  const std::filesystem::path& directory() const { return directory_.path(); }

 private:
  TemporaryDirectory directory_;
  TemporaryDirectory notes_;  // kept apart, so the program's directory holds only its own files
  TmuxSession session_;
};

// The column (from 1, counting characters) where `text` first starts in
// `row`, or 0 when the row does not hold it.
int ColumnOf(std::string_view row, std::string_view text);

// The colour and attributes of one character, as a terminal shows it.
struct Style {
  int foreground = -1;  // -1 the terminal's default; 0 to 7 normal, 8 to 15 bright colours
  int background = -1;  // the same numbers
  bool bold = false;
  bool blinking = false;
  // Whether this is PC colour `colour` (0 to 15): a bright one shows as
  // bold on a terminal of eight colours. `colour` is in curses' numbering
  // (1 red, 3 yellow, 7 white), plus 8 for bright.
  bool Shows(int colour) const;
};

// The style of the character at (column, row), from (1, 1), of a screen
// read with ScreenWithColours(). A style holds from row to row until the
// next change, so the rows above count too.
Style StyleAt(const TmuxSession::Rows& colouredRows, int column, int row);

// Success when every cell of the top left `columns` by `rows` of a screen
// read with ScreenWithColouredBlanks() is on a black background, never on
// the terminal's own; the failure names the first cells that are not, and
// the cells missing from a row count as not.
::testing::AssertionResult AllOnBlack(const TmuxSession::Rows& colouredRows, int columns, int rows);

// The screen as numbered rows, for failure messages.
std::string Describe(const TmuxSession::Rows& rows);

}  // namespace testing_support
