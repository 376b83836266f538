// Converting the numbers of a song's packet sections into engine fields. Shared by the native
// packet reader and the web module's configuration calls, so both clamp alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "map_row.h"
#include "pattern_block.h"

namespace veltano {

inline constexpr size_t kGridValues = 11;

struct Trainer {
  int32_t ramp = 0;
  int32_t every = 1;
  uint32_t limit = 4000;
  int32_t end = 0;
};

uint32_t clamp_bpm10(double tempo10);
float clamp_gain(double gain);

// Tempo ×10, steps per bar, unit factor, div, swing percent, count-in, poly a, poly b, gap,
// random percent, seed.
void set_grid(PatternBlock& block, std::span<const double, kGridValues> grid);

// Sound must already be checked by the caller (the packet and the web module allow different
// ranges). The two words carry 2 bits per step.
void set_row(PatternBlock& block, size_t row, uint64_t sound, double gain, double low_word,
             double high_word);

// Converts and classifies one map row: a tempo point when beats is 0 and the position is inside
// a bar; anything else is a bar row with beats and den clamped to 1–32.
MapRow map_row(double bar, double tempo10, double beats, double den_or_whole,
               double mask_or_fraction);

Trainer trainer(double ramp10, double every, double limit10, double end);

}  // namespace veltano
