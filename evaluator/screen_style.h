#pragma once

#include "console/console.h"

// What velmora's screens share: the tone of a failure.

namespace velmora {

// The tone of a failure the screen reports (a file that cannot be loaded or
// saved, a results log that cannot be written): low and long, so that the
// message beside it is not missed.
inline void FailureTone(console::Console& console) {
  console.Tone(370, 2000, console::ToneKind::Refusal);
}

}  // namespace velmora
