#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

constexpr std::chrono::milliseconds PollInterval{20};
constexpr const char* SessionName = "e2e";
// The server's socket, named relative to its directory, in which every
// tmux command runs: a socket's whole path must fit in sockaddr_un's 108
// bytes, which a temporary folder of a long TMPDIR does not leave.
constexpr const char* SocketName = "socket";

struct RunResult {
  // Stays -1 when a signal ended the program; 127 also stands for an exec that failed.
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a program with these arguments (no shell, so nothing needs quoting),
// standard input from /dev/null, in `directory` when one is given.
RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& directory = {}) {
  // Started from inside tmux, the tests still get servers of their own.
  unsetenv("TMUX");
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  RunResult result;
  char buffer[4096];
  for (;;) {
    ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Single quotes keep the shell from expanding anything. A quote in the text closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char character : text) {
    if (character == '\'') {
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

// Gives exactly `rows` rows, so callers may index any of them: "a\nb\n" with 4 rows gives "a", "b"
// and two empty rows, and lines beyond the count are dropped.
TmuxSession::Rows SplitRows(const std::string& text, int rows) {
  TmuxSession::Rows result;
  std::istringstream lines(text);
  std::string line;
  while (static_cast<int>(result.size()) < rows && std::getline(lines, line)) {
    result.push_back(line);
  }
  result.resize(static_cast<std::size_t>(rows));
  return result;
}

}  // namespace

bool TmuxOnPath() {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "";
  // The last entry has no colon after it, so substr takes all that is left, and the loop gives up
  // only after trying it. "/usr/bin::/bin" tries /usr/bin/tmux, ./tmux and /bin/tmux.
  for (;;) {
    std::size_t end = directories.find(':');
    std::string program(directories.substr(0, end));
    if (program.empty()) program.push_back('.');  // an empty entry is the current directory
    program.append("/tmux");
    if (access(program.c_str(), X_OK) == 0) return true;
    if (end == std::string_view::npos) return false;
    directories.remove_prefix(end + 1);
  }
}

// The environment variable wins at run time; the macro of the same name, fixed when this is
// compiled, is the fallback.
std::string ProgramPath(std::string_view program) {
  const char* directory = std::getenv("VELMORA_BIN_DIR");
  std::string base = directory != nullptr ? directory : VELMORA_BIN_DIR;
  return base + "/" + std::string(program);
}

// Relies on infocmp failing for an unknown entry; a machine without infocmp gives 127 and so
// counts as having no entry.
bool HasTerminfo(const std::string& term) { return Run({"infocmp", term}).status == 0; }

TmuxSession::TmuxSession(const std::vector<std::string>& command,
                         const std::filesystem::path& directory, TmuxOptions options) {
  // With exec the program takes the shell's place, so the pane's process and exit status are the
  // program's own.
  std::string shellCommand = "exec";
  for (const std::string& argument : command) shellCommand.append(" ").append(ShellQuote(argument));
  Start(shellCommand, directory, options);
}

TmuxSession TmuxSession::Shell(const std::filesystem::path& directory, TmuxOptions options) {
  TmuxSession session;
  // The prompt "$ " is read back as "$", because captured rows lose their trailing blanks;
  // ShellRun's conditions depend on this.
  session.Start("PS1='$ ' ENV= exec /bin/sh", directory, options);
  return session;
}

void TmuxSession::Start(const std::string& shellCommand, const std::filesystem::path& directory,
                        const TmuxOptions& options) {
  // The server's socket in a directory of its own: no other server can
  // meet it, and nothing of it is left behind.
  socketDirectory_ = testing_support::MakeTemporaryDirectory("velmora-tmux-XXXXXX");
  rows_ = options.rows;
  std::string size = std::to_string(options.columns) + "x" + std::to_string(options.rows);
  // All in one go, so the options hold before the command starts: a
  // command that ends at once keeps its screen and its status, and the
  // window is never a status line short.
  std::vector<std::string> arguments = {
      "tmux", "-S", SocketName, "-f", "/dev/null", "start-server",
      ";", "set-option", "-s", "default-terminal", options.term,
      ";", "set-option", "-s", "escape-time", "0",
      ";", "set-option", "-g", "default-shell", "/bin/sh",
      ";", "set-option", "-g", "status", "off",
      ";", "set-option", "-g", "default-size", size,
      ";", "set-option", "-g", "remain-on-exit", "on",
      // The dead pane shows no note of its own under the program's screen.
      ";", "set-option", "-g", "remain-on-exit-format", "",
      ";", "new-session", "-d", "-s", SessionName, "-x", std::to_string(options.columns),
      "-y", std::to_string(options.rows), "-c", directory.string(),
      "-e", "LC_ALL=C.UTF-8",
  };
  for (const std::string& variable : options.environment) {
    arguments.insert(arguments.end(), {"-e", variable});
  }
  arguments.push_back(shellCommand);
  RunResult started = Run(arguments, socketDirectory_);
  if (started.status != 0) {
    throw std::runtime_error("tmux did not start: " + started.output);
  }
}

TmuxSession::~TmuxSession() {
  if (!socketDirectory_.empty()) {
    Run({"tmux", "-S", SocketName, "kill-server"}, socketDirectory_);
    std::error_code ignored;
    std::filesystem::remove_all(socketDirectory_, ignored);
  }
}

TmuxSession::TmuxSession(TmuxSession&& other) noexcept
    : socketDirectory_(std::move(other.socketDirectory_)), rows_(other.rows_) {
  other.socketDirectory_.clear();
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> full = {"tmux", "-S", SocketName};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return Run(full, socketDirectory_).output;
}

std::string TmuxSession::Query(const std::string& format) const {
  std::string value = Tmux({"display-message", "-p", "-t", SessionName, format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::Type(std::string_view text) {
  // With -l the text is not looked up as key names, so "Enter" is five letters; -- lets the text
  // begin with a dash.
  Tmux({"send-keys", "-t", SessionName, "-l", "--", std::string(text)});
}

void TmuxSession::Press(std::string_view keyName) {
  Tmux({"send-keys", "-t", SessionName, std::string(keyName)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> arguments = {"send-keys", "-t", SessionName, "-H"};
  for (char byte : bytes) {
    char hex[3];
    // The cast keeps a byte above 7f from being sign-extended: c3 would print as ffffffc3 and be
    // cut to "ff".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    arguments.emplace_back(hex);
  }
  Tmux(arguments);
}

void TmuxSession::Paste(std::string_view text) {
  Tmux({"set-buffer", "-b", "e2e-paste", "--", std::string(text)});
  Tmux({"paste-buffer", "-p", "-r", "-d", "-b", "e2e-paste", "-t", SessionName});
}

TmuxSession::Rows TmuxSession::Screen() const {
  return SplitRows(Tmux({"capture-pane", "-p", "-t", SessionName}), rows_);
}

TmuxSession::Rows TmuxSession::ScreenWithColours() const {
  return SplitRows(Tmux({"capture-pane", "-p", "-e", "-t", SessionName}), rows_);
}

TmuxSession::Rows TmuxSession::ScreenWithColouredBlanks() const {
  return SplitRows(Tmux({"capture-pane", "-p", "-e", "-N", "-t", SessionName}), rows_);
}

::testing::AssertionResult TmuxSession::WaitUntil(const std::function<bool(const Rows&)>& condition,
                                                  std::string_view what,
                                                  std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Rows rows = Screen();
    // The condition is tried before the deadline, so even a limit of zero looks at the screen
    // once.
    if (condition(rows)) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "the screen never came to show " << what << "; it shows:\n"
             << Describe(rows);
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

::testing::AssertionResult TmuxSession::WaitForText(std::string_view text,
                                                    std::chrono::milliseconds limit) {
  std::string wanted(text);
  return WaitUntil(
      [&](const Rows& rows) {
        // Rows are searched one at a time, so text that wraps onto the next row is not found.
        for (const std::string& row : rows) {
          if (row.find(wanted) != std::string::npos) return true;
        }
        return false;
      },
      "\"" + wanted + "\"", limit);
}

TmuxSession::Position TmuxSession::Cursor() const {
  std::istringstream position(Query("#{cursor_x} #{cursor_y}"));
  Position cursor;
  position >> cursor.column >> cursor.row;
  // tmux counts the cursor from 0, the helpers from 1.
  ++cursor.column;
  ++cursor.row;
  return cursor;
}

bool TmuxSession::BellRang() const { return Query("#{window_bell_flag}") == "1"; }

// The flag can be read because remain-on-exit keeps the pane after its command ends.
bool TmuxSession::Exited() const { return Query("#{pane_dead}") == "1"; }

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The pane dies when its terminal closes; the status comes when tmux
    // has reaped the process, which may be a moment later.
    if (Exited()) {
      std::string status = Query("#{pane_dead_status}");
      if (!status.empty()) return std::stoi(status);
      std::string signalNumber = Query("#{pane_dead_signal}");
      // Signal 15, for example, gives 143.
      if (!signalNumber.empty()) return 128 + std::stoi(signalNumber);  // as a shell says it
      // A tmux built with utempter can miss the SIGCHLD of a process that
      // ends while the pane's login record is removed, and then never
      // reaps it; another SIGCHLD makes it look again.
      kill(static_cast<pid_t>(std::stol(Query("#{pid}"))), SIGCHLD);
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
}

void TmuxSession::Signal(int signalNumber) {
  // The eighth field of /proc/PID/stat, after the command's name in
  // parentheses, is the foreground process group of its terminal.
  std::ifstream stat("/proc/" + Query("#{pane_pid}") + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command's name may itself hold blanks or parentheses, so the search is for the last one.
  // Skipping ") " leads to the third field, the state, which makes the sixth word read the eighth
  // field.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string state, parent, group, session, terminal, foreground;
  fields >> state >> parent >> group >> session >> terminal >> foreground;
  pid_t foregroundGroup = static_cast<pid_t>(std::stol(foreground));
  // A negative number signals the whole group. Without the test, 0 would signal the tests' own
  // group, and -1, which means no foreground group, would turn into process 1.
  if (foregroundGroup > 0) kill(-foregroundGroup, signalNumber);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", SessionName, "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
  rows_ = rows;
}

namespace {

// The shell finds the notes' folder in $NOTES: the commands typed stay
// short, whatever the path of the temporary folder, so that they never
// wrap onto the rows the tests read.
constexpr const char* ModesBefore = "\"$NOTES/modes.before\"";

TmuxOptions WithNotes(TmuxOptions options, const std::filesystem::path& notes) {
  options.environment.push_back("NOTES=" + notes.string());
  return options;
}

}  // namespace

ShellRun::ShellRun(TmuxOptions options)
    : session_(TmuxSession::Shell(directory_.path(), WithNotes(std::move(options), notes_.path()))) {
  // Keys typed before the shell has started would be echoed out of turn.
  EXPECT_TRUE(session_.WaitUntil([](const TmuxSession::Rows& rows) { return rows[0] == "$"; },
                                 "the shell's first prompt"));
  session_.TypeLine(std::string("stty -g >") + ModesBefore);
  EXPECT_TRUE(session_.WaitUntil([](const TmuxSession::Rows& rows) { return rows[1] == "$"; },
                                 "the shell's second prompt"));
}

::testing::AssertionResult ShellRun::EndedWith(int status) {
  // Keys typed before the shell is back could go to the program.
  ::testing::AssertionResult prompt = session_.WaitUntil(
      [&](const TmuxSession::Rows& rows) {
        TmuxSession::Position cursor = session_.Cursor();
        return cursor.column == 3 && cursor.row >= 1 &&
               cursor.row <= static_cast<int>(rows.size()) &&
               rows[static_cast<std::size_t>(cursor.row - 1)] == "$";
      },
      "the shell's prompt");
  if (!prompt) return prompt;
  std::string said = "status=" + std::to_string(status) + " modes=same paste=plain";
  session_.TypeLine(
      std::string("s=$?; IFS= read -r p; [ \"$p\" = plain ] && p=plain || p=bracketed; "
                  "echo status=$s modes=$(stty -g | cmp -s - ") +
      ModesBefore + " && echo same || echo changed) paste=$p");
  session_.Paste("plain\r");
  return session_.WaitUntil(
      [&](const TmuxSession::Rows& rows) {
        for (const std::string& row : rows) {
          if (row == said) return true;
        }
        return false;
      },
      "\"" + said + "\" on a row of its own");
}

// Counts characters, not bytes: in "é=1" the "1" is at byte offset 3 but in column 3, as é takes
// two bytes.
int ColumnOf(std::string_view row, std::string_view text) {
  std::size_t at = row.find(text);
  if (at == std::string_view::npos) return 0;
  int column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    // UTF-8 continuation bytes belong to the character before them.
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

bool Style::Shows(int colour) const {
  // Colour 4 needs foreground 4 without bold; colour 12 is foreground 12, or foreground 4 with
  // bold.
  if (colour < 8) return foreground == colour && !bold;
  return foreground == colour || (foreground == colour - 8 && bold);
}

namespace {

// Follows the SGR sequences (ESC [ ... m) of one row from `style`, giving
// each character's style to `each` (with its column, from 1) until it
// says to stop; the style where it stopped, or at the row's end.
Style WalkRow(Style style, std::string_view colouredRow,
              const std::function<bool(int column, const Style&)>& each) {
  int at = 1;
  std::size_t i = 0;
  while (i < colouredRow.size()) {
    if (colouredRow[i] == '\x1b' && i + 1 < colouredRow.size() && colouredRow[i + 1] == '[') {
      std::size_t end = colouredRow.find_first_not_of("0123456789;", i + 2);
      if (end == std::string_view::npos) break;
      if (colouredRow[end] == 'm') {
        std::vector<int> codes;
        std::istringstream parameters(std::string(colouredRow.substr(i + 2, end - i - 2)));
        std::string code;
        while (std::getline(parameters, code, ';')) codes.push_back(code.empty() ? 0 : std::stoi(code));
        if (codes.empty()) codes.push_back(0);
        for (std::size_t k = 0; k < codes.size(); ++k) {
          int c = codes[k];
          if (c == 0) style = Style{};
          else if (c == 1) style.bold = true;
          else if (c == 22) style.bold = false;
          else if (c == 5) style.blinking = true;
          else if (c == 25) style.blinking = false;
          else if (c >= 30 && c <= 37) style.foreground = c - 30;
          else if (c == 39) style.foreground = -1;
          else if (c >= 90 && c <= 97) style.foreground = c - 90 + 8;
          else if (c >= 40 && c <= 47) style.background = c - 40;
          else if (c == 49) style.background = -1;
          else if (c >= 100 && c <= 107) style.background = c - 100 + 8;
          else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (c == 38 ? style.foreground : style.background) = codes[k + 2];
            k += 2;
          } else if ((c == 38 || c == 48) && k + 1 < codes.size() && codes[k + 1] == 2) {
            k += 4;  // a true colour, which the programs do not use
          }
        }
      }
      i = end + 1;
      continue;
    }
    if ((static_cast<unsigned char>(colouredRow[i]) & 0xC0) != 0x80) {
      if (!each(at, style)) return style;
      ++at;
    }
    ++i;
  }
  return style;
}

// The style at the end of each row, with the rows above it.
Style FollowRows(const TmuxSession::Rows& colouredRows, int rowsAbove) {
  Style style;
  for (int above = 1; above <= rowsAbove; ++above) {
    style = WalkRow(style, colouredRows.at(static_cast<std::size_t>(above - 1)),
                    [](int, const Style&) { return true; });
  }
  return style;
}

}  // namespace

Style StyleAt(const TmuxSession::Rows& colouredRows, int column, int row) {
  return WalkRow(FollowRows(colouredRows, row - 1), colouredRows.at(static_cast<std::size_t>(row - 1)),
                 [&](int at, const Style&) { return at != column; });
}

::testing::AssertionResult AllOnBlack(const TmuxSession::Rows& colouredRows, int columns, int rows) {
  constexpr int Black = 0;
  constexpr std::size_t CellsNamed = 10;
  std::vector<std::string> notOnBlack;
  auto name = [&](int column, int row, const std::string& what) {
    if (notOnBlack.size() < CellsNamed) {
      // Built by appending: GCC 12 at -O3 warns wrongly (-Wrestrict) of a
      // literal added to a temporary string.
      std::string cell = "(";
      cell.append(std::to_string(column)).append(", ").append(std::to_string(row));
      notOnBlack.push_back(cell.append(") ").append(what));
    }
  };
  Style style;
  for (int row = 1; row <= rows; ++row) {
    int written = 0;
    style = WalkRow(style, colouredRows.at(static_cast<std::size_t>(row - 1)),
                    [&](int column, const Style& cell) {
                      written = column;
                      if (column <= columns && cell.background != Black) {
                        name(column, row, "on background " + std::to_string(cell.background));
                      }
                      return true;
                    });
    for (int column = written + 1; column <= columns; ++column) name(column, row, "not written");
  }
  if (notOnBlack.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "cells not on black:";
  for (const std::string& cell : notOnBlack) failure << " " << cell;
  return failure;
}

std::string Describe(const TmuxSession::Rows& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string number = std::to_string(i + 1);
    // Pads numbers to three places, as in "  7|" and " 12|"; min keeps the unsigned subtraction
    // from wrapping for longer numbers.
    text += std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number + "|" +
            rows[i] + "\n";
  }
  return text;
}

}  // namespace testing_support
