// The part of a song that the packet defines: step grid, sounds and levels of every row, and
// the grid values. The defaults are used for rows a packet leaves out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltano {

inline constexpr size_t kRows = 16;
inline constexpr size_t kSteps = 32;

// Step levels.
inline constexpr uint8_t kRest = 0;
inline constexpr uint8_t kNormal = 1;
inline constexpr uint8_t kAccent = 2;

struct PatternBlock {
  std::array<std::array<uint8_t, kSteps>, kRows> steps{};
  std::array<uint64_t, kRows> sounds{};
  std::array<float, kRows> gains{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  uint64_t steps_per_bar = 4;
  double swing = 0.5;
  double unit_factor = 1.0;
  uint32_t bpm10 = 1200;
  uint32_t div = 1;
  uint32_t count = 0;
  uint32_t poly_a = 0;
  uint32_t poly_b = 1;
  uint32_t gap = 0;
  uint32_t random = 0;
  uint32_t seed = 12345;
};

}  // namespace veltano
