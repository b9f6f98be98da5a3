#include "console/real_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace console {

// Placeholder until the ncurses terminal lands.
std::unique_ptr<Terminal> OpenRealTerminal(std::string_view) {
  std::fputs("no terminal support built yet\n", stderr);
  std::exit(1);
}

}  // namespace console
