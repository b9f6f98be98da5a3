#include "console/real_terminal.h"
#include "odds/exact.h"

int main() {
  auto terminal = console::OpenRealTerminal("breskol-exact");
  console::Console console(*terminal);
  odds::RunOdds(console, odds::ExactEdition);
}
