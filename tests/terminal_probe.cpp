// A small program on the real terminal for its end-to-end tests: it shows
// every byte of code page 437 and writes the code of every key it reads.
//
// Rows 1 to 8: bytes 0 to 255, 32 a row, each at an odd column (1, 3, ...);
// the bytes the screen takes as control codes (BS, BEL, LF, CR) stay blank.
// Row 10: "keys: 0" at the start, then "key N: " and the codes the Nth key
// gave a line editor (0 and the scan code for a key without a character; a
// pasted character as typed, a control inside a paste as 256).
// Row 11: the codes of every key so far, each followed by a blank (the
// first 79 characters of them).
// "q" ends the program with status 0, "r" sounds a refusal tone, "s" stops
// it with run-time error 101 and a reason for standard error, "w" writes
// over its screen behind its back and has the screen drawn anew, "m" puts
// a mark in the last column of row 20, and "c" clears the whole screen
// (and its key is not shown).

#include <unistd.h>

#include <string>

#include "console/real_terminal.h"

namespace {

constexpr std::string_view StopReason = "cannot write the probe's file: No space left on device";

// What another program writing to the terminal would leave: text over
// rows 1 and 12, and the terminal left bold, blinking and in colour.
constexpr std::string_view WrittenBehindTheBack =
    "\x1b[1;1H\x1b[1;5;31;44mwritten over the screen\x1b[12;1Hand below it";

}  // namespace

int main() {
  console::Console console(console::OpenRealTerminal("terminal_probe"));
  console.ClearWindow();
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\b' || byte == '\a' || byte == '\n' || byte == '\r') continue;
    console.MoveCursor(1 + (byte % 32) * 2, 1 + byte / 32);
    char character = static_cast<char>(byte);
    console.Write(std::string_view(&character, 1));
  }
  console.MoveCursor(1, 10);
  console.Write("keys: 0");
  std::string allCodes;
  for (int count = 1;; ++count) {
    int code = console.GetEditorKey();
    if (code == 'q') console.Exit(0);
    if (code == 'r') console.Tone(440, 50, console::ToneKind::Refusal);
    if (code == 's') {
      console.MoveCursor(1, 12);
      console.Stop(101, StopReason);
    }
    if (code == 'w') {
      if (write(STDOUT_FILENO, WrittenBehindTheBack.data(), WrittenBehindTheBack.size()) < 0) {
        return 2;
      }
      console.RedrawScreen();
    }
    if (code == 'm') {
      console.MoveCursor(80, 20);
      console.Write("#");
    }
    if (code == 'c') {
      console.ClearWindow();
      console.ShowScreen();
      continue;
    }
    std::string codes = std::to_string(code);
    if (code == 0) codes.append(" ").append(std::to_string(console.GetEditorKey()));
    console.MoveCursor(1, 10);
    console.Write("key " + std::to_string(count) + ": " + codes + "          ");
    allCodes += codes + " ";
    console.MoveCursor(1, 11);
    console.Write(std::string_view(allCodes).substr(0, 79));
  }
}
