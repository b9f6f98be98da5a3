#include "console/real_terminal.h"
#include "odds/float.h"

int main() {
  auto terminal = console::OpenRealTerminal("breskol-float");
  console::Console console(*terminal);
  odds::RunOdds(console, odds::FloatEdition);
}
