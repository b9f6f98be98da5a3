// decarith-soak: the differential calls of the test suite by the million.
//
//   decarith-soak SEED CALLS [OPERATION...]
//
// runs CALLS calls of each operation in each edition that has it (all
// operations when none is named), comparing the fast engine with the
// reference, and prints one line per operation and edition:
//
//   PLUS limb calls=1000000 compared=998000 disagreements=0
//
// Each disagreement is described on standard error (the first ten of each
// operation and edition: differential::Soak). The exit status is 1 when
// there was any, 2 for a wrong command line. scripts/soak runs one per core.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "decimal/check/differential.h"

namespace {

using decarith::Edition;
using decarith::Operation;

int Usage() {
  std::fprintf(stderr,
               "usage: decarith-soak SEED CALLS [PLUS|MINUS|TIMES|DIVIDE|FAC|SQUARE|ROOT...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace differential = decarith::differential;
  if (argc < 3) return Usage();
  char* end = nullptr;
  const std::uint64_t seed = std::strtoull(argv[1], &end, 10);
  if (*end != '\0') return Usage();
  const std::uint64_t calls = std::strtoull(argv[2], &end, 10);
  if (*end != '\0') return Usage();
  std::vector<Operation> operations;
  for (int i = 3; i < argc; ++i) {
    bool known = false;
    for (const decarith::OperationDescription& description : decarith::OperationDescriptions) {
      if (description.name == argv[i]) {
        operations.push_back(description.operation);
        known = true;
      }
    }
    if (!known) return Usage();
  }
  if (operations.empty()) {
    for (const decarith::OperationDescription& description : decarith::OperationDescriptions) {
      operations.push_back(description.operation);
    }
  }

  bool anyDisagreement = false;
  for (Operation operation : operations) {
    for (Edition edition : {Edition::Limb, Edition::Digit}) {
      if (!decarith::HasOperation(edition, operation)) continue;
      const differential::SoakCount count =
          differential::Soak(seed, operation, edition, calls, std::cerr);
      anyDisagreement = anyDisagreement || count.disagreements > 0;
      std::printf("%s %s calls=%llu compared=%llu disagreements=%llu\n",
                  std::string(decarith::OperationName(operation)).c_str(),
                  std::string(differential::EditionName(edition)).c_str(),
                  static_cast<unsigned long long>(calls),
                  static_cast<unsigned long long>(count.compared),
                  static_cast<unsigned long long>(count.disagreements));
      std::fflush(stdout);
    }
  }
  return anyDisagreement ? 1 : 0;
}
