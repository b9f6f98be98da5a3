#pragma once

#include <algorithm>
#include <optional>

// The Linux console's request for a speaker tone (the argument of its
// KDMKTONE ioctl), apart from the terminal so that its encoding can be
// checked without a console.

namespace console {

// The PC's timer clock, whose divisor sets the speaker's pitch.
inline constexpr int SpeakerClockHertz = 1193180;

// The period in ticks of that clock in the low 16 bits, the duration in
// milliseconds in the high 16, each at most 0xFFFF; nothing for a tone of
// no pitch or no length.
constexpr std::optional<unsigned long> SpeakerToneRequest(int hertz, int milliseconds) {
  if (hertz <= 0 || milliseconds <= 0) return std::nullopt;
  auto period = static_cast<unsigned long>(std::min(SpeakerClockHertz / hertz, 0xFFFF));
  auto duration = static_cast<unsigned long>(std::min(milliseconds, 0xFFFF));
  return duration << 16 | period;
}

}  // namespace console
