#include "console/terminfo.h"

#include <curses.h>
#include <term.h>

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
  // newterm has put the switch into ncurses' output buffer, not yet sent;
  // its inverse goes right behind it, so the terminal never shows the
  // alternate screen.
  if (exit_ca_mode != nullptr) putp(exit_ca_mode);
  enter_ca_mode = nullptr;
  exit_ca_mode = nullptr;
}

std::string CapabilityBytes(const char* name) { return Bytes(tigetstr(name)); }

std::string CursorMoveBytes(int row, int column) {
  if (!Present(cursor_address)) return {};
  return Bytes(tiparm(cursor_address, row, column));
}

}  // namespace console
