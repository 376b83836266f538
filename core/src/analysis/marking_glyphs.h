// Glyph recognition by template: ink coverage on a 16 × 24 grid over the ink box, compared with
// the templates of the same shape.
#pragma once

#include <algorithm>
#include <span>

#include "analysis/marking_types.h"

namespace veltano::marking {

struct Match {
  char character = 0;  // 0 when no template came close enough
  double loss = 1;
};

enum class Alphabet { text, digits };

// Every pixel of `box` for which `is_ink(x, y)` holds spreads its area over the grid cells its
// scaled square overlaps.
template <typename IsInk>
void coverage_bins(const Box& box, IsInk is_ink, std::span<float, kBins> bins) {
  std::fill(bins.begin(), bins.end(), 0.0f);
  const double sx = static_cast<double>(kBinsWide) / box.width();
  const double sy = static_cast<double>(kBinsHigh) / box.height();
  for (int y = box.top; y < box.bottom; ++y) {
    const double y0 = (y - box.top) * sy;
    const double y1 = y0 + sy;
    for (int x = box.left; x < box.right; ++x) {
      if (!is_ink(x, y)) continue;
      const double x0 = (x - box.left) * sx;
      const double x1 = x0 + sx;
      for (int cy = static_cast<int>(y0); cy < kBinsHigh && cy < y1; ++cy) {
        const double oy = std::min(y1, cy + 1.0) - std::max(y0, static_cast<double>(cy));
        for (int cx = static_cast<int>(x0); cx < kBinsWide && cx < x1; ++cx) {
          const double ox = std::min(x1, cx + 1.0) - std::max(x0, static_cast<double>(cx));
          bins[static_cast<size_t>(cy * kBinsWide + cx)] += static_cast<float>(ox * oy);
        }
      }
    }
  }
}

// The best template of the alphabet; text leaves out the music digits, digits takes only 0–9.
Match classify(std::span<const float, kBins> bins, double aspect,
               std::span<const Template> templates, Alphabet alphabet);

template <typename IsInk>
Match classify_box(const Box& box, IsInk is_ink, std::span<const Template> templates,
                   Alphabet alphabet) {
  std::array<float, kBins> bins;
  coverage_bins(box, is_ink, std::span<float, kBins>(bins));
  return classify(bins, static_cast<double>(box.width()) / box.height(), templates, alphabet);
}

}  // namespace veltano::marking
