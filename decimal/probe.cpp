// decarith-probe: runs library operations from standard input, one per line,
// for tests and benchmarks.
//
// A line is tab-separated fields: the edition, the operation, its operands
// and its flags (true or false) in argument order; an empty field is an
// empty operand. The editions are limb and digit, as the programs have them,
// and limb-reference and digit-reference, the same operations over the
// reference engine. Each line prints the result text, or "error: " and a
// reason for a line that cannot be run, and a line feed. A line may end in
// CR LF.
//
// Input and output go through fixed buffers in large blocks, and a line is
// never held beyond MaxLine characters: a longer one is skipped to its end
// and answered with an error line, so no input can exhaust the memory.

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "decimal/decarith.h"
#include "decimal/reference.h"

namespace {

using decarith::Edition;

// Far more than the longest line that can run (two operands of 255
// characters and two flags).
constexpr std::size_t MaxLine = 4096;
constexpr std::string_view LineTooLong = "error: line longer than 4096 characters";
constexpr std::size_t BlockSize = 1 << 16;

[[noreturn]] void Fail(const char* what) {
  const char* reason = std::strerror(errno);
  std::fprintf(stderr, "decarith-probe: %s: %s\n", what, reason);
  std::exit(1);
}

class Output {
 public:
  void Line(std::string_view text) {
    if (text.size() + 1 > block_.size() - used_) Flush();
    std::memcpy(block_.data() + used_, text.data(), text.size());
    used_ += text.size();
    block_[used_++] = '\n';
  }

  void Flush() {
    for (std::size_t written = 0; written < used_;) {
      ssize_t count = write(STDOUT_FILENO, block_.data() + written, used_ - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) Fail("cannot write the results");
      written += static_cast<std::size_t>(count);
    }
    used_ = 0;
  }

 private:
  std::array<char, BlockSize> block_;
  std::size_t used_ = 0;
};

std::optional<bool> ParseFlag(std::string_view field) {
  if (field == "true") return true;
  if (field == "false") return false;
  return std::nullopt;
}

struct Operation {
  std::string_view name;
  std::size_t operands;
  std::size_t flags;
  bool limbOnly;
};

constexpr std::array<Operation, 7> Operations = {{
    {"PLUS", 2, 1, false},
    {"MINUS", 2, 1, false},
    {"TIMES", 2, 1, false},
    {"DIVIDE", 2, 2, false},
    {"FAC", 1, 0, false},
    {"SQUARE", 1, 0, true},
    {"ROOT", 1, 0, true},
}};

// Operands and flags of one line, in argument order.
struct Arguments {
  std::array<ShortText, 2> x;
  std::array<bool, 2> f{};
};

template <Edition E>
ShortText RunFast(std::string_view name, const Arguments& a) {
  if (name == "PLUS") return decarith::PLUS<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "MINUS") return decarith::MINUS<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "TIMES") return decarith::TIMES<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "DIVIDE") return decarith::DIVIDE<E>(a.x[0], a.x[1], a.f[0], a.f[1]);
  if (name == "FAC") return decarith::FAC<E>(a.x[0]);
  if constexpr (E == Edition::Limb) {
    if (name == "SQUARE") return decarith::SQUARE(a.x[0]);
    if (name == "ROOT") return decarith::ROOT(a.x[0]);
  }
  return "error: no such operation";
}

template <Edition E>
ShortText RunReference(std::string_view name, const Arguments& a) {
  namespace reference = decarith::reference;
  if (name == "PLUS") return reference::PLUS<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "MINUS") return reference::MINUS<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "TIMES") return reference::TIMES<E>(a.x[0], a.x[1], a.f[0]);
  if (name == "DIVIDE") return reference::DIVIDE<E>(a.x[0], a.x[1], a.f[0], a.f[1]);
  if (name == "FAC") return reference::FAC<E>(a.x[0]);
  if constexpr (E == Edition::Limb) {
    if (name == "SQUARE") return reference::SQUARE(a.x[0]);
    if (name == "ROOT") return reference::ROOT(a.x[0]);
  }
  return "error: no such operation";
}

struct EditionName {
  std::string_view name;
  bool limb;
  bool reference;
};

constexpr std::array<EditionName, 4> Editions = {{
    {"limb", true, false},
    {"digit", false, false},
    {"limb-reference", true, true},
    {"digit-reference", false, true},
}};

// The result text of one line, or "error: " and why it cannot be run.
ShortText RunLine(std::string_view line) {
  // Up to one field more than any operation takes, to tell a line with too
  // many from one with enough.
  constexpr std::size_t MostFields = 7;
  std::array<std::string_view, MostFields> fields;
  std::size_t fieldCount = 0;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (fieldCount < MostFields) fields[fieldCount] = line.substr(0, tab);
    ++fieldCount;
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (fieldCount < 2) return "error: expected edition, operation and arguments";
  const EditionName* edition = nullptr;
  for (const EditionName& candidate : Editions) {
    if (candidate.name == fields[0]) edition = &candidate;
  }
  if (edition == nullptr) return "error: unknown edition";
  const Operation* operation = nullptr;
  for (const Operation& candidate : Operations) {
    if (candidate.name == fields[1]) operation = &candidate;
  }
  if (operation == nullptr) return "error: unknown operation";
  if (operation->limbOnly && !edition->limb) {
    return "error: no such operation in the digit edition";
  }
  if (fieldCount != 2 + operation->operands + operation->flags) {
    return "error: wrong number of fields";
  }
  Arguments arguments;
  for (std::size_t i = 0; i < operation->operands; ++i) {
    std::string_view operand = fields[2 + i];
    if (operand.size() > ShortText::Capacity) return "error: operand longer than 255 characters";
    arguments.x[i] = operand;
  }
  for (std::size_t i = 0; i < operation->flags; ++i) {
    std::optional<bool> flag = ParseFlag(fields[2 + operation->operands + i]);
    if (!flag) return "error: a flag must be true or false";
    arguments.f[i] = *flag;
  }
  if (edition->reference) {
    return edition->limb ? RunReference<Edition::Limb>(operation->name, arguments)
                         : RunReference<Edition::Digit>(operation->name, arguments);
  }
  return edition->limb ? RunFast<Edition::Limb>(operation->name, arguments)
                       : RunFast<Edition::Digit>(operation->name, arguments);
}

void Answer(std::string_view line, Output& output) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  output.Line(RunLine(line).view());
}

}  // namespace

int main() {
  static std::array<char, BlockSize + MaxLine> input;
  static Output output;
  // input[0 .. kept) is the start of a line whose end has not been read yet.
  std::size_t kept = 0;
  bool tooLong = false;  // skipping the rest of a line past MaxLine
  for (;;) {
    ssize_t count = read(STDIN_FILENO, input.data() + kept, BlockSize);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Fail("cannot read the input");
    if (count == 0) break;
    std::string_view block(input.data(), kept + static_cast<std::size_t>(count));
    for (std::size_t end; (end = block.find('\n')) != std::string_view::npos;
         block.remove_prefix(end + 1)) {
      if (tooLong || end > MaxLine) {
        tooLong = false;
        output.Line(LineTooLong);
      } else {
        Answer(block.substr(0, end), output);
      }
    }
    // What is left has no line feed yet: keep it, unless it is already too
    // long to be a line that can run.
    if (tooLong || block.size() > MaxLine) {
      tooLong = true;
      kept = 0;
    } else {
      std::memmove(input.data(), block.data(), block.size());
      kept = block.size();
    }
  }
  if (tooLong) {
    output.Line(LineTooLong);
  } else if (kept > 0) {
    Answer(std::string_view(input.data(), kept), output);
  }
  output.Flush();
  return 0;
}
