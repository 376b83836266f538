// The tuner's pitch estimate in the web module, for the interface thread: the page copies a
// microphone frame into `pitch_input` and calls `pitch_detect`.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "analysis/pitch.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr size_t kFrame = 4096;
std::array<float, kFrame> frame;

}  // namespace

EXPORT(pitch_input) float* pitch_input() {
  return frame.data();
}

// The pitch in Hz of the first n samples at `pitch_input` (at most 4096), 0 for none.
EXPORT(pitch_detect) double pitch_detect(int32_t n, double rate) {
  const size_t length = n <= 0 ? 0 : std::min(static_cast<size_t>(n), kFrame);
  return veltano::analysis::detect_pitch(std::span<const float>(frame.data(), length), rate)
      .value_or(0);
}
