// Timing of each decarith operation on full-length operands, in each edition,
// beside GMP doing the same job text in and text out (bench/gmp_peer.h).
//
// The jobs are one table. `--jobs_out=FILE` writes it and exits: one line per
// job with its name, the limb edition's result and the job as a
// decarith-probe line, so that the timing of Python's decimal
// (bench/python_decimal_bench.py) runs on the very same operands and checks
// its results against the library's. Before anything is timed every peer's
// result is compared with the limb edition's: a job that fails, or a peer
// that answers otherwise, is reported as an error instead of a time.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/gmp_peer.h"
#include "decimal/check/operation_table.h"
#include "decimal/decarith.h"

namespace {

using decarith::Edition;
using decarith::Operation;

struct Job {
  std::string name;
  Operation operation;
  ShortText first;
  ShortText second;
  bool integerOnly = false;
};

// A digit text of `count` digits led by `lead`, the rest a fixed spread of
// digits (a second spread gives a partner whose digits differ all along).
ShortText Digits(std::size_t count, char lead, std::size_t step = 7) {
  std::string digits(1, lead);
  for (std::size_t i = 1; i < count; ++i) digits += static_cast<char>('0' + (i * step + 3) % 10);
  return ShortText(digits);
}

// Full-length operands: sums of 255 digits, products and squares of 254,
// quotients cut at 255 characters, roots of 126 or 127 digits.
const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = {
      {"Plus255Digits", Operation::Plus, Digits(255, '3'), Digits(255, '4')},
      {"Minus255Digits", Operation::Minus, Digits(255, '4'), Digits(255, '3', 3)},
      {"Times127By127Digits", Operation::Times, Digits(127, '8'), Digits(127, '9')},
      {"DivideOneByThree", Operation::Divide, "1", "3"},
      {"DivideTwentyTwoBySeven", Operation::Divide, "22", "7"},
      {"Divide250By125Digits", Operation::Divide, Digits(250, '9'), Digits(125, '3')},
      {"Divide250By125DigitsIntegerOnly", Operation::Divide, Digits(250, '9'), Digits(125, '3'),
       true},
      {"Divide250By4Digits", Operation::Divide, Digits(250, '9'), "7919"},
      {"Divide250By4DigitsIntegerOnly", Operation::Divide, Digits(250, '9'), "7919", true},
      {"Factorial145", Operation::Fac, "145", ""},
      {"Square127Digits", Operation::Square, Digits(127, '8'), ""},
      {"RootOfTwo", Operation::Root, "2", ""},
      {"RootOf123_456", Operation::Root, "123.456", ""},
      {"RootOf253DigitInteger", Operation::Root, Digits(253, '5'), ""},
  };
  return jobs;
}

// The editions as the programs have them, the same operations over the
// reference engine (the library's original procedures), and GMP.
enum class Peer { Limb, Digit, LimbReference, DigitReference, Gmp };

// Nothing where the edition lacks the operation.
std::optional<ShortText> RunEdition(Edition edition, const decarith::OperationTable& table,
                                    const Job& job) {
  if (!decarith::HasOperation(edition, job.operation)) return std::nullopt;
  return decarith::RunOperation(table, job.operation, job.first, job.second, false,
                                job.integerOnly);
}

// The job done once by the peer; nothing where the peer lacks the operation.
std::optional<ShortText> Run(Peer peer, const Job& job) {
  switch (peer) {
    case Peer::Limb: return RunEdition(Edition::Limb, decarith::FastTable<Edition::Limb>, job);
    case Peer::Digit: return RunEdition(Edition::Digit, decarith::FastTable<Edition::Digit>, job);
    case Peer::LimbReference:
      return RunEdition(Edition::Limb, decarith::ReferenceTable<Edition::Limb>, job);
    case Peer::DigitReference:
      return RunEdition(Edition::Digit, decarith::ReferenceTable<Edition::Digit>, job);
    case Peer::Gmp: return gmp_peer::Run(job.operation, job.first, job.second, job.integerOnly);
  }
  return std::nullopt;
}

std::string_view PeerName(Peer peer) {
  switch (peer) {
    case Peer::Limb: return "limb";
    case Peer::Digit: return "digit";
    case Peer::LimbReference: return "limb-reference";
    case Peer::DigitReference: return "digit-reference";
    case Peer::Gmp: return "gmp";
  }
  return "";
}

// The job as a decarith-probe line, in the limb edition.
std::string ProbeLine(const Job& job) {
  const decarith::OperationDescription& description = decarith::DescriptionOf(job.operation);
  std::string line = "limb\t";
  line += description.name;
  line += '\t';
  line += job.first.view();
  if (description.operands == 2) {
    line += '\t';
    line += job.second.view();
  }
  if (description.flags >= 1) line += "\tfalse";  // KnownValid
  if (description.flags == 2) line += job.integerOnly ? "\ttrue" : "\tfalse";
  return line;
}

bool WriteJobs(const std::string& path) {
  std::ofstream file(path);
  for (const Job& job : Jobs()) {
    file << job.name << '\t' << Run(Peer::Limb, job)->view() << '\t' << ProbeLine(job) << '\n';
  }
  file.close();
  if (!file) std::cerr << "decarith_bench: cannot write " << path << '\n';
  return static_cast<bool>(file);
}

// Enough of a result to tell two apart in a report line.
std::string Beginning(const ShortText& result) {
  std::string text(result.view().substr(0, 24));
  if (result.size() > text.size()) text += "... (" + std::to_string(result.size()) + " characters)";
  return text;
}

void RegisterJobs() {
  for (const Job& job : Jobs()) {
    const ShortText expected = *Run(Peer::Limb, job);
    for (Peer peer :
         {Peer::Limb, Peer::Digit, Peer::LimbReference, Peer::DigitReference, Peer::Gmp}) {
      std::optional<ShortText> result = Run(peer, job);
      if (!result) continue;
      std::string error;
      if (expected == decarith::Bad) {
        error = "the job fails: the limb edition answers bad";
      } else if (*result != expected) {
        error = "answers " + Beginning(*result) + " where the limb edition answers " +
                Beginning(expected);
      }
      std::string name = job.name + "/" + std::string(PeerName(peer));
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&job, peer, error](benchmark::State& state) {
                                     if (!error.empty()) state.SkipWithError(error.c_str());
                                     for (auto _ : state) benchmark::DoNotOptimize(Run(peer, job));
                                   })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view jobsOption = "--jobs_out=";
  std::string jobsPath;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with(jobsOption)) {
      jobsPath = argument.substr(jobsOption.size());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!jobsPath.empty()) return WriteJobs(jobsPath) ? 0 : 1;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterJobs();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
