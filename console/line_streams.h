#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lines in and out without a screen: what the programs read from standard
// input and write to standard output and standard error when they are run
// from a script or a pipe. Nothing here touches a terminal.

namespace console {

// Where a run without a screen reads and writes, and the name its messages
// begin with.
struct StandardStreams {
  int input = 0;
  int output = 1;
  int error = 2;
  bool utf8 = false;  // texts are written in UTF-8 (LocaleIsUtf8)
  std::string_view programName;
};

// Takes the character type of the user's locale (LC_CTYPE from the
// environment), as a program on the terminal does: by it texts are written
// out and messages show what they quote. Each program takes it before it
// reads its command line.
void UseLocaleCharacterType();

// Whether text written out goes in UTF-8, as the terminal layer shows it
// under the user's locale (UseLocaleCharacterType, which it calls).
bool LocaleIsUtf8();

// Lines written to a descriptor, each ended by LF. Texts are bytes of code
// page 437; in UTF-8 they are written as the screen shows them
// (AppendGlyphsInUtf8), otherwise byte for byte, as in the program's files.
// Lines are kept and written in blocks; Flush writes what is kept.
class LineOutput {
 public:
  LineOutput(int descriptor, bool utf8) : descriptor_(descriptor), utf8_(utf8) {}
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // One line: the texts one after another, then LF.
  void Line(std::string_view first, std::string_view second = {});
  // Writes what is kept, going on after partial writes and waiting where
  // the descriptor cannot take it at once. False once a write has failed;
  // nothing more is written then.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the failed write

 private:
  void Append(std::string_view text);

  int descriptor_;
  bool utf8_;
  std::string kept_;
  int error_ = 0;
};

// A line as LineInput gives it.
struct InputLine {
  std::string_view text;  // without its line end; valid until the next line is read
  bool cut = false;       // longer than LineInput::Kept bytes: only those are in text
};

// Lines read from a descriptor as they come. LF or CR LF ends a line; a
// last line without a line end counts too. However long a line is, only its
// first Kept bytes are held.
class LineInput {
 public:
  static constexpr std::size_t Kept = 1024;

  explicit LineInput(int descriptor) : descriptor_(descriptor) {}
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // The next line. Before it waits for more input it flushes `output`, so
  // that a reader of the answers sees each one as its line is read. False
  // at the end of the input and after a failed read (Error()).
  bool Next(InputLine& line, LineOutput& output);
  std::size_t LineNumber() const { return lineNumber_; }  // of the last line given, from 1
  int Error() const { return error_; }

 private:
  bool Fill();

  int descriptor_;
  std::string buffer_;
  std::size_t start_ = 0;  // of the bytes in buffer_ not yet given
  std::string line_;       // a line that went past the end of the buffer
  std::size_t lineNumber_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// A reader of the output that has gone ends the program at its next write,
// quietly, as it ends the other tools of a pipe: by SIGPIPE's default
// action (status 141 in a shell), whatever action the program was started
// with. Set by everything that writes without a screen; the terminal face
// keeps its guard's handling instead.
void EndQuietlyWhenReaderGoes();

// What a run without a screen prints: its answers on standard output, and
// a line on standard error for each failure. A reader of the answers that
// goes away ends the run (EndQuietlyWhenReaderGoes); any other failed
// write is said.
class RunOutput {
 public:
  explicit RunOutput(const StandardStreams& streams);

  LineOutput& answers() { return answers_; }
  // Says the failure on standard error, after the answers so far, so that
  // the two stay in order where they meet (a terminal, one file for both).
  void Fail(std::string_view message);
  // Writes the last answers; the run's status: 0, or 1 after a failure or
  // a failed write, which is said.
  int Finish();

 private:
  const StandardStreams& streams_;
  LineOutput answers_;
  bool failed_ = false;
};

// A text as a message line shows it: its characters that a terminal can
// show as themselves, every other byte as \xNN (control characters, and
// bytes that are no character of the locale's set: valid UTF-8 stays in a
// UTF-8 locale, any byte beyond ASCII is shown so in the C locale), so that
// the line stays one line, sends nothing to a terminal and is text.
std::string ShownOnOneLine(std::string_view text);

// The longest message line: far beyond any the programs say (a 255-character
// formula with every character shown as \xNN); a longer one is cut.
inline constexpr std::size_t MessageLineCapacity = 2048;

// Writes one message line to a descriptor (standard error): the program's
// name, ": ", the message (as ShownOnOneLine shows it) and LF, in one write.
// It takes no memory from the heap, so it can say that memory ran out.
void WriteMessage(int descriptor, std::string_view programName, std::string_view message);

}  // namespace console
