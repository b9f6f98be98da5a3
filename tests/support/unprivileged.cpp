// Linked into test programs that check what happens when a file cannot be
// written or read for want of permission. Root may write anywhere, so when
// the tests run as root the process gives up root before any test runs and
// goes on as the unprivileged user "nobody".

#include <unistd.h>

#include <cstdlib>

#include "tests/support/unprivileged.h"

namespace {

const bool droppedRoot = [] {
  if (geteuid() != 0) return false;
  if (!testing_support::BecomeNobody()) std::exit(1);
  return true;
}();

}  // namespace
