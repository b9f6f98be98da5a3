#pragma once

// The saved-values file's format: the sixteen items and their lines, as
// bytes in and bytes out. The load and save commands (load_save.h) open the
// files.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/short_text.h"

namespace velmora {

// The sixteen items of a saved-values file in file order: the variables A to
// H, then the formulas 1 to 8.
using SavedItems = std::array<ShortText, 16>;

// How many bytes of a file a load takes at most to find the end of its
// sixteen lines; no input, however long or endless, makes it read more.
inline constexpr std::size_t SavedFileLimit = std::size_t{1} << 20;

// Splits what a file gave into the sixteen items. A line ends at CR LF, at
// CR alone or at LF alone, and keeps its first 255 characters; any other
// byte is kept as it is. Ctrl-Z, the sixteenth line end or the end of the
// bytes ends the text, and the items not reached are empty. Nothing when
// the text has not ended within the first SavedFileLimit bytes (the bytes
// go on past them).
std::optional<SavedItems> ParseSavedValues(std::string_view bytes);

// Whether the bytes so far hold the end of the text (Ctrl-Z or the
// sixteenth line end), so that a load may stop reading.
bool SavedTextEnded(std::string_view bytes);

// What a save writes: each item and CR LF, in file order.
std::string SavedLines(const SavedItems& items);

}  // namespace velmora
