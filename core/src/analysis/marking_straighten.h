// Undoing a slight tilt: the vertical shear that makes the rows of ink (staff lines, text
// baselines) sharpest, and the picture rebuilt with it.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/marking_scratch.h"

namespace veltano::marking {

// Rows move by this many pixels in column x under shear s.
int shear_offset(int shear, int x, int width);

// The winning shear; 0 also when the scratch block is too small.
int best_shear(std::span<const uint8_t> ink, int width, int height, Scratch& scratch);

// out(x, y) = ink(x, y + offset), paper outside the picture.
void apply_shear(std::span<const uint8_t> ink, int width, int height, int shear,
                 std::span<uint8_t> out);

}  // namespace veltano::marking
