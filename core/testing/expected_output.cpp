/*
 * Builds a reference mix from the bank's samples and finds where another buffer departs from it.
 * Each click adds one bank slot, scaled by its gain, into a double-precision sum, and each summed
 * frame is then soft-limited with no memory of its neighbours.
 */
#include "expected_output.h"

#include <cmath>
#include <sstream>

#include "veltano/native_bank.h"

namespace veltano::testing {

std::span<const float> native_samples() {
  const auto bytes = native_bank();
  return {reinterpret_cast<const float*>(bytes.data()), bytes.size() / sizeof(float)};
}

std::vector<float> expected_output(const std::vector<Click>& clicks, size_t frames, float level) {
  constexpr int64_t kSlot = 8192;
  const auto bank = native_samples();
  std::vector<double> mix(frames, 0.0);
  for (const Click& click : clicks) {
    for (int64_t j = 0; j < kSlot && click.frame + j < static_cast<int64_t>(frames); ++j) {
      // A click may start before frame 0 and still be heard: at frame -100, samples 0 to 99 are
      // skipped and sample 100 lands in mix[0].
      if (click.frame + j < 0) continue;
      mix[click.frame + j] += bank[click.slot * kSlot + j] * static_cast<float>(click.gain);
    }
  }
  std::vector<float> out(frames);
  for (size_t f = 0; f < frames; ++f) {
    // The limiter stays inside ±1 before the level is applied: a sum of 1 gives 0.5 and a sum of 3
    // gives 0.75.
    out[f] = static_cast<float>(mix[f] / (1 + std::fabs(mix[f]))) * level;
  }
  return out;
}

std::string first_difference(std::span<const float> actual, std::span<const float> expected,
                             float tolerance) {
  if (actual.size() != expected.size()) return "lengths differ";
  for (size_t f = 0; f < actual.size(); ++f) {
    if (std::fabs(actual[f] - expected[f]) > tolerance) {
      std::ostringstream text;
      text << "frame " << f << ": " << actual[f] << " instead of " << expected[f];
      return text.str();
    }
  }
  return {};
}

}  // namespace veltano::testing
