// libFuzzer harness for the saved-values parser: any bytes as what a file
// gave, checking the sixteen items against the file's own lines, the size
// bound, and that the items saved and parsed again come back unchanged.
//
// The input's first byte chooses the file. For one in four values (3 mod
// 4), a file near the size bound, so that the end of the text can fall just
// inside or just past it: then come a signed byte (the file's length minus
// the bound), a filler byte and a length byte; the file is that many bytes
// of the input, the filler repeated, and the rest of the input at the very
// end. Such a file takes the parser a megabyte of steps, so the other values
// make the rest of the input the file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/saved_values.h"

namespace {

constexpr char CtrlZ = 26;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "saved values: %s\n", what);
  std::abort();
}

std::string FileOf(std::string_view input) {
  if (input.empty()) return {};
  std::uint8_t mode = static_cast<std::uint8_t>(input[0]);
  input.remove_prefix(1);
  if (mode % 4 != 3) return std::string(input);
  auto next = [&input]() -> std::uint8_t {
    if (input.empty()) return 0;
    std::uint8_t byte = static_cast<std::uint8_t>(input[0]);
    input.remove_prefix(1);
    return byte;
  };
  auto beyond = static_cast<std::int8_t>(next());
  char filler = static_cast<char>(next());
  std::string_view head = input.substr(0, next());
  std::string_view tail = input.substr(head.size());
  std::size_t length = static_cast<std::size_t>(
      static_cast<std::ptrdiff_t>(velmora::SavedFileLimit) + beyond);
  std::string file(head);
  file.append(length - std::min(length, head.size() + tail.size()), filler);
  file.append(tail);
  return file;
}

// The file's lines as a reader sees them, worked out apart from the parser
// with searches (a file near the bound is a megabyte): the text ends at
// Ctrl-Z, and each line at the first CR or LF, a CR LF ending it as one.
struct Lines {
  std::vector<std::string_view> lines;  // at most sixteen, whole
  bool ended = false;                   // by Ctrl-Z or the sixteenth line end
};

std::size_t FindOrEnd(std::string_view text, char character, std::size_t from) {
  std::size_t at = text.find(character, from);
  return at == std::string_view::npos ? text.size() : at;
}

Lines LinesOf(std::string_view text) {
  Lines result;
  std::size_t stop = FindOrEnd(text, CtrlZ, 0);
  result.ended = stop < text.size();
  text = text.substr(0, stop);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(FindOrEnd(text, '\r', start), FindOrEnd(text, '\n', start));
    result.lines.push_back(text.substr(start, end - start));
    if (end == text.size()) break;  // the last line, ended by Ctrl-Z or the end of the bytes
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    if (result.lines.size() == 16) {
      result.ended = true;
      break;
    }
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file = FileOf(std::string_view(reinterpret_cast<const char*>(data), size));
  std::optional<velmora::SavedItems> items = velmora::ParseSavedValues(file);

  // Only the first SavedFileLimit bytes count; a text not ended within them
  // fails when the file goes on past them.
  Lines expected = LinesOf(std::string_view(file).substr(0, velmora::SavedFileLimit));
  bool refused = !expected.ended && file.size() > velmora::SavedFileLimit;
  Require(items.has_value() != refused, "a file refused or taken against the size bound");
  if (!items) return 0;

  for (std::size_t index = 0; index < items->size(); ++index) {
    std::string_view item = (*items)[index];
    Require(item.find_first_of("\r\n\x1A") == std::string_view::npos,
            "an item holds a line end or Ctrl-Z");
    std::string_view line = index < expected.lines.size() ? expected.lines[index] : "";
    Require(item == line.substr(0, ShortText::Capacity),
            "an item is not the first 255 characters of its line, in file order");
  }

  std::optional<velmora::SavedItems> again = velmora::ParseSavedValues(velmora::SavedLines(*items));
  Require(again == items, "the items saved and parsed again differ");
  return 0;
}
