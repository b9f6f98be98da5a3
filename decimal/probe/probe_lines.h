#pragma once

// The lines of decarith-probe, read, split and checked in one place for it
// and for gmp-probe, which answers the same lines with GMP: the two then
// differ only in the editions they know and in what runs a line, so their
// outputs compare line by line and their times compare as whole processes.
//
// A line is tab-separated fields: the edition, the operation, its operands
// and its flags (true or false) in argument order, as many of each as the
// operation's description in decimal/check/operation_table.h says; an empty
// field is an empty operand. A line may end in CR LF. Each line is answered
// with one line: the result text, or "error: " and a reason for a line that
// cannot be run.
//
// Input and output go through fixed buffers in large blocks, and a line is
// never held beyond MaxLine characters: a longer one is skipped to its end
// and answered with an error line, so no input can exhaust the memory.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "decimal/check/operation_table.h"
#include "text/short_text.h"

namespace probe_lines {

// Edition, operation, operands and flags of the operation that takes most.
constexpr std::size_t LongestRequest() {
  std::size_t most = 0;
  for (const decarith::OperationDescription& description : decarith::OperationDescriptions) {
    most = std::max(most, 2 + description.operands + description.flags);
  }
  return most;
}

// A line's fields, up to one more than any operation takes, to tell a line
// with too many from one with enough; `count` counts all of them (so that
// room for more would only keep fields no request reads).
struct Fields {
  static constexpr std::size_t Most = LongestRequest() + 1;
  std::array<std::string_view, Most> field;
  std::size_t count = 0;

  std::string_view operator[](std::size_t index) const { return field[index]; }
};

inline Fields SplitFields(std::string_view line) {
  Fields fields;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (fields.count < Fields::Most) fields.field[fields.count] = line.substr(0, tab);
    ++fields.count;
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// What a line asks for, or why it cannot be run.
struct Request {
  std::string_view error;  // "error: ..." for a line that cannot be run, else empty
  decarith::Operation operation{};
  std::array<std::string_view, 2> operands{};  // an operation of one operand: the second empty
  std::array<bool, 2> flags{};                 // KnownValid, IntegerOnly; false where not taken
};

// The operation a line names, or null for a name that is none.
inline const decarith::OperationDescription* FindOperation(std::string_view name) {
  for (const decarith::OperationDescription& description : decarith::OperationDescriptions) {
    if (description.name == name) return &description;
  }
  return nullptr;
}

// Checks a line's fields for its operation; `limbEdition` says whether the
// edition the line names (its first field) is a limb edition, or nothing
// when the program knows no edition of that name.
inline Request ReadRequest(const Fields& fields, std::optional<bool> limbEdition) {
  Request request;
  if (fields.count < 2) return {"error: expected edition, operation and arguments"};
  if (!limbEdition) return {"error: unknown edition"};
  const decarith::OperationDescription* operation = FindOperation(fields[1]);
  if (operation == nullptr) return {"error: unknown operation"};
  if (operation->limbOnly && !*limbEdition) {
    return {"error: no such operation in the digit edition"};
  }
  request.operation = operation->operation;
  if (fields.count != 2 + operation->operands + operation->flags) {
    return {"error: wrong number of fields"};
  }
  for (std::size_t i = 0; i < operation->operands; ++i) {
    request.operands[i] = fields[2 + i];
    if (request.operands[i].size() > ShortText::Capacity) {
      static_assert(ShortText::Capacity == 255, "the error text names the capacity");
      return {"error: operand longer than 255 characters"};
    }
  }
  for (std::size_t i = 0; i < operation->flags; ++i) {
    std::string_view flag = fields[2 + operation->operands + i];
    if (flag != "true" && flag != "false") return {"error: a flag must be true or false"};
    request.flags[i] = flag == "true";
  }
  return request;
}

inline constexpr std::size_t MaxLine = 4096;
inline constexpr std::string_view LineTooLong = "error: line longer than 4096 characters";
static_assert(MaxLine == 4096, "LineTooLong names MaxLine");
inline constexpr std::size_t BlockSize = 1 << 16;

// Says on standard error that `program` cannot go on, and why, and ends it
// with status 1.
[[noreturn]] inline void Fail(const char* program, const char* what) {
  const char* reason = std::strerror(errno);
  std::fprintf(stderr, "%s: %s: %s\n", program, what, reason);
  std::exit(1);
}

// Lines of answer, written in blocks.
class Output {
 public:
  explicit Output(const char* program) : program_(program) {}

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
      if (count <= 0) Fail(program_, "cannot write the results");
      written += static_cast<std::size_t>(count);
    }
    used_ = 0;
  }

 private:
  const char* program_;
  std::array<char, BlockSize> block_;
  std::size_t used_ = 0;
};

// Answers every line of standard input on standard output with
// `answer(line)` (a ShortText; the line without its line end), and an
// overlong line with LineTooLong. The exit status of `program`: 0, or it
// ends with 1 when it cannot read or write.
template <class Answer>
int AnswerLines(const char* program, Answer answer) {
  static std::array<char, BlockSize + MaxLine> input;
  static Output output(program);
  auto answerLine = [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    output.Line(answer(line).view());
  };
  // input[0 .. kept) is the start of a line whose end has not been read yet.
  std::size_t kept = 0;
  bool tooLong = false;  // skipping the rest of a line past MaxLine
  for (;;) {
    ssize_t count = read(STDIN_FILENO, input.data() + kept, BlockSize);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Fail(program, "cannot read the input");
    if (count == 0) break;
    std::string_view block(input.data(), kept + static_cast<std::size_t>(count));
    for (std::size_t end; (end = block.find('\n')) != std::string_view::npos;
         block.remove_prefix(end + 1)) {
      if (tooLong || end > MaxLine) {
        tooLong = false;
        output.Line(LineTooLong);
      } else {
        answerLine(block.substr(0, end));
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
    answerLine(std::string_view(input.data(), kept));
  }
  output.Flush();
  return 0;
}

}  // namespace probe_lines
