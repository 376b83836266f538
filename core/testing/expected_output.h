// A reference for what the engine must output: clicks started at exact frames, mixed and
// soft-limited sample by sample, at a constant output level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veltano::testing {

struct Click {
  int64_t frame;
  size_t slot;
  double gain;
};

std::vector<float> expected_output(const std::vector<Click>& clicks, size_t frames,
                                   float level = 1);

// Empty when the two agree to float rounding; otherwise names the first differing frame.
std::string first_difference(std::span<const float> actual, std::span<const float> expected,
                             float tolerance = 2e-6f);

// The 48 kHz bank as floats.
std::span<const float> native_samples();

}  // namespace veltano::testing
