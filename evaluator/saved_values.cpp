/*
 * Turns a saved-values file's bytes into sixteen items and back; the parse and the check for the
 * end of the text share one splitter, so both find that end by the same rules.
 */
#include "evaluator/saved_values.h"

#include <string>
#include <string_view>

namespace velmora {

namespace {

constexpr char CtrlZ = 26;

struct SplitText {
  SavedItems items;
  bool ended = false;  // by Ctrl-Z or the sixteenth line end
};

SplitText SplitItems(std::string_view bytes) {
  SplitText split;
  std::size_t index = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char character = bytes[at];
    if (character == CtrlZ) {
      split.ended = true;
      break;
    }
    if (character != '\r' && character != '\n') {
      split.items[index].push_back(character);
      continue;
    }
    // In "A\r\nB" this steps onto the LF, so the pair ends one line, not two; after a last CR the
    // substr is empty, not out of range.
    if (character == '\r' && bytes.substr(at + 1).starts_with('\n')) ++at;
    // Stops at 16, before items[16] could be touched.
    if (++index == split.items.size()) {
      split.ended = true;
      break;
    }
  }
  return split;
}

}  // namespace

std::optional<SavedItems> ParseSavedValues(std::string_view bytes) {
  SplitText split = SplitItems(bytes.substr(0, SavedFileLimit));
  // Exactly SavedFileLimit bytes may simply run out; one more needs an end within the limit.
  if (!split.ended && bytes.size() > SavedFileLimit) return std::nullopt;
  return split.items;
}

std::string SavedLines(const SavedItems& items) {
  std::string lines;
  for (const ShortText& item : items) {
    lines += item.view();
    lines += "\r\n";
  }
  return lines;
}

bool SavedTextEnded(std::string_view bytes) { return SplitItems(bytes).ended; }

}  // namespace velmora
