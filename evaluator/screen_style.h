#pragma once

#include "console/console.h"

// What velmora's screens share: their colours, the rows of their titles and
// bottom lines, and the tone of a failure.

namespace velmora {

// The colours as Console::SetColour takes them.
namespace colour {
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
inline constexpr int BlinkingYellow = 142;  // 14 + 128
}  // namespace colour

inline constexpr int TitleRow = 1;
// The menus' prompts and the edit screens' Esc line.
inline constexpr int BottomRow = console::ScreenRows;

// The tone of a failure the screen reports (a file that cannot be loaded or
// saved, a results log that cannot be written): low and long, so that the
// message beside it is not missed.
inline void FailureTone(console::Console& console) {
  console.Tone(370, 2000, console::ToneKind::Refusal);
}

}  // namespace velmora
