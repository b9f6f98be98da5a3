// Both editions of decarith, from a project that links nothing else of
// velmora's; its include folder is not velmora's whole source root.
#include "decimal/decarith.h"

#if __has_include("tests/support/temp_dir.h")
#error "velmora's source root, its tests among it, is an include folder of a project linking decarith"
#endif

int main() {
  bool limbRight = limb::DIVIDE("1", "4", false, false) == ".25";
  bool digitRight = digit::FAC("5") == "120";
  return limbRight && digitRight ? 0 : 1;
}
