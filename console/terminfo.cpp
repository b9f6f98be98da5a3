#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace console {

namespace {

std::string* bytesBeingMade = nullptr;

int AppendByte(int byte) {
  bytesBeingMade->push_back(static_cast<char>(byte));
  return byte;
}

bool Present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string Bytes(const char* value) {
  std::string bytes;
  if (!Present(value)) return bytes;
  bytesBeingMade = &bytes;
  tputs(value, 1, AppendByte);
  bytesBeingMade = nullptr;
  return bytes;
}

}  // namespace

void StayOnMainScreen() {
  // newterm has queued the switch to the alternate screen in its output.
  // curs_set sends that output at once, and the way back goes right
  // behind it, before anything is drawn: the terminal never shows the
  // alternate screen.
  std::string back = Bytes(tigetstr("rmcup"));
  curs_set(1);
  if (!back.empty() && write(STDOUT_FILENO, back.data(), back.size()) < 0) return;
  // ncurses sends these from its own copy of the terminal's description,
  // the one tigetstr gives (changing the copy <term.h> names would do
  // nothing); emptied, they send nothing after a suspend or at the end.
  for (char* value : {tigetstr("smcup"), tigetstr("rmcup")}) {
    if (Present(value)) value[0] = '\0';
  }
}

std::string CapabilityBytes(const char* name) { return Bytes(tigetstr(name)); }

std::string CursorMoveBytes(int row, int column) {
  if (!Present(cursor_address)) return {};
  return Bytes(tiparm(cursor_address, row, column));
}

}  // namespace console
