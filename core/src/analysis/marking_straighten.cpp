/*
 * Tries each whole-pixel shear up to 7% of the width either way and projects the sampled ink onto
 * rows. Level lines pile up in few histogram bins, which the squared score rewards. Search and
 * rebuild share `shear_offset` with the same sign, so the winning shear goes to `apply_shear`
 * unchanged.
 */
#include "analysis/marking_straighten.h"

#include <cmath>

#include "analysis/marking_types.h"

namespace veltano::marking {

namespace {
constexpr int kColumnStep = 5;
}

// The middle column stays put and the edges move by about half the shear in opposite directions:
// at width 1000 and shear 10, column 0 gets -5 and column 900 gets 4.
int shear_offset(int shear, int x, int width) {
  return round_half_up(shear * (x - width / 2.0) / width);
}

int best_shear(std::span<const uint8_t> ink, int width, int height, Scratch& scratch) {
  // The ink rows of every sampled column, listed once so each shear only visits ink.
  const int columns = (width + kColumnStep - 1) / kColumnStep;
  auto starts = scratch.take<uint32_t>(static_cast<size_t>(columns) + 1);
  auto rows = scratch.take<uint16_t>(static_cast<size_t>(columns) * static_cast<size_t>(height));
  auto histogram = scratch.take<uint32_t>(static_cast<size_t>(height));
  if (scratch.exhausted()) return 0;
  uint32_t count = 0;
  for (int c = 0; c < columns; ++c) {
    starts[static_cast<size_t>(c)] = count;
    const size_t x = static_cast<size_t>(c * kColumnStep);
    for (int y = 0; y < height; ++y) {
      if (ink[static_cast<size_t>(y) * static_cast<size_t>(width) + x]) {
        rows[count++] = static_cast<uint16_t>(y);
      }
    }
  }
  // The closing entry gives the last column an end, so column c's rows are those from starts[c] up
  // to starts[c + 1].
  starts[static_cast<size_t>(columns)] = count;

  const int limit = static_cast<int>(std::floor(0.07 * width));
  // Only one column in five is counted, so a full row reaches about 0.2 of the width and a bin
  // needs roughly a third of that.
  const double floor_count = 0.066 * width;
  // With no row dense enough to score, nothing says the picture is tilted: it stays as it is.
  int best = 0;
  double best_score = 0;
  for (int s = -limit; s <= limit; ++s) {
    std::fill(histogram.begin(), histogram.end(), 0u);
    for (int c = 0; c < columns; ++c) {
      const int shift = shear_offset(s, c * kColumnStep, width);
      for (uint32_t i = starts[static_cast<size_t>(c)]; i < starts[static_cast<size_t>(c) + 1];
           ++i) {
        const int y = rows[i] - shift;
        if (y >= 0 && y < height) ++histogram[static_cast<size_t>(y)];
      }
    }
    double score = 0;
    for (const uint32_t bin : histogram) {
      // Squaring favours concentration: 200 pixels in one row score 40,000, but split evenly over
      // two rows only 20,000.
      if (bin > floor_count) score += static_cast<double>(bin) * bin;
    }
    if (score > best_score) {
      best_score = score;
      best = s;
    }
  }
  return best;
}

// `out` must not overlap `ink`, since pixels are read from rows that may already have been
// written.
void apply_shear(std::span<const uint8_t> ink, int width, int height, int shear,
                 std::span<uint8_t> out) {
  const size_t w = static_cast<size_t>(width);
  for (int x = 0; x < width; ++x) {
    const int shift = shear_offset(shear, x, width);
    for (int y = 0; y < height; ++y) {
      const int from = y + shift;
      out[static_cast<size_t>(y) * w + static_cast<size_t>(x)] =
          from >= 0 && from < height ? ink[static_cast<size_t>(from) * w + static_cast<size_t>(x)]
                                     : 0;
    }
  }
}

}  // namespace veltano::marking
