#include "console/real_terminal.h"
#include "evaluator/velmora.h"

int main() {
  auto terminal = console::OpenRealTerminal("velmora");
  console::Console console(*terminal);
  velmora::RunVelmora(console);
}
