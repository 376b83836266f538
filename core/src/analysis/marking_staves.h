// Five-line staves: found from rows that are mostly ink, then erased so that what was written on
// them separates into glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/marking_scratch.h"

namespace veltano::marking {

// A run of consecutive line rows [top, bottom).
struct Line {
  int top = 0;
  int bottom = 0;
  double centre() const { return (top + bottom - 1) / 2.0; }
  int thickness() const { return bottom - top; }
};

struct Staff {
  std::array<Line, 5> lines;
  double gap = 0;  // a quarter of the distance from the first line's centre to the fifth's
};

// Staves from the top down, at most `found.size()`; returns the count.
size_t find_staves(std::span<const uint8_t> ink, int width, int height, Scratch& scratch,
                   std::span<Staff> found);

// Clears the staff lines except where a stroke crosses them (ink just above and just below).
void erase_staff_lines(std::span<uint8_t> ink, int width, int height,
                       std::span<const Staff> staves);

}  // namespace veltano::marking
