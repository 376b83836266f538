/*
 * Turns a packet's plain doubles into bounded pattern, map and trainer fields, which the transport
 * then divides by and indexes with unchecked. Nothing here reports failure: a number out of range
 * is moved to a usable one.
 */
#include "song_fields.h"

#include <cmath>

#include "conversions.h"

namespace veltano {

uint32_t clamp_bpm10(double tempo10) {
  return clamp_to<uint32_t>(to_u32(tempo10), 100, 4000);
}

// Narrowing comes first, so a gain too large for a float becomes infinite and gives 0, while 7
// gives 1. NaN is caught here because clamp_to would pass it through.
float clamp_gain(double gain) {
  float value = static_cast<float>(gain);
  if (!std::isfinite(value)) return 0;
  return clamp_to<float>(value, 0, 1);
}

void set_grid(PatternBlock& block, std::span<const double, kGridValues> grid) {
  block.bpm10 = clamp_bpm10(grid[0]);
  block.steps_per_bar = clamp_to<uint32_t>(to_u32(grid[1]), 1, kSteps);
  block.unit_factor = std::isnan(grid[2]) ? 1.0 : clamp_to(grid[2], 0.0625, 8.0);
  block.div = clamp_to<uint32_t>(to_u32(grid[3]), 1, 8);
  block.swing = clamp_to<uint32_t>(to_u32(grid[4]), 50, 80) / 100.0;
  block.count = static_cast<uint32_t>(clamp_to<int32_t>(to_i32(grid[5]), 0, 4));
  block.poly_a = clamp_to<uint32_t>(to_u32(grid[6]), 0, 16);
  block.poly_b = clamp_to<uint32_t>(to_u32(grid[7]), 1, 16);
  block.gap = static_cast<uint32_t>(clamp_to<int32_t>(to_i32(grid[8]), 0, 256));
  block.random = clamp_to<uint32_t>(to_u32(grid[9]), 0, 100);
  // Zero is kept; prepare_step replaces it with 1, as its xor-shift generator could never leave 0.
  block.seed = to_u32(grid[10]);
}

void set_row(PatternBlock& block, size_t row, uint64_t sound, double gain, double low_word,
             double high_word) {
  block.sounds[row] = sound;
  block.gains[row] = clamp_gain(gain);
  const uint32_t words[2] = {to_word(low_word), to_word(high_word)};
  for (size_t step = 0; step < kSteps; ++step) {
    // Step 17 reads bits 2–3 of the high word.
    const uint32_t level = (words[step / 16] >> (2 * (step % 16))) & 3;
    block.steps[row][step] = static_cast<uint8_t>(level == 3 ? kAccent : level);
  }
}

MapRow map_row(double bar, double tempo10, double beats, double den_or_whole,
               double mask_or_fraction) {
  MapRow row{to_u32(bar), clamp_bpm10(tempo10), to_u32(beats), to_u32(den_or_whole),
             to_word(mask_or_fraction)};
  // Beats 0 with 40 whole steps fails this test and becomes a bar row with beats 1 and den 32.
  const bool tempo_point =
      row.beats == 0 && row.den_or_whole <= 31 && row.mask_or_fraction <= 999'999'999;
  if (!tempo_point) {
    row.beats = clamp_to<uint32_t>(row.beats, 1, kSteps);
    row.den_or_whole = clamp_to<uint32_t>(row.den_or_whole, 1, 32);
  }
  return row;
}

Trainer trainer(double ramp10, double every, double limit10, double end) {
  // Every stays at least 1 because prepare_step takes the bar modulo it.
  return Trainer{clamp_to<int32_t>(to_i32(ramp10), -3900, 3900),
                 to_i32(every) < 1 ? 1 : to_i32(every), clamp_bpm10(limit10),
                 to_i32(end) < 0 ? 0 : to_i32(end)};
}

}  // namespace veltano
