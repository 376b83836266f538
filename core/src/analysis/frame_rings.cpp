/*
 * Stores and scans the per-frame history. Frame numbers wrap modulo 64, so storing a frame
 * overwrites the one 64 earlier.
 */
#include "frame_rings.h"

#include <algorithm>

namespace veltano::analysis {

void FrameRings::clear() {
  flux_.fill(0);
  levels_.fill(0);
  mass_.fill(0);
}

void FrameRings::store(int64_t frame, double flux, double level, double mass) {
  flux_[slot(frame)] = flux;
  levels_[slot(frame)] = level;
  mass_[slot(frame)] = mass;
}

// The range must hold at least one frame: with last = first - 1 the result is 0 / 0, a NaN.
double FrameRings::mean_flux(int64_t first, int64_t last) const {
  double sum = 0;
  for (int64_t f = first; f <= last; ++f) sum += flux(f);
  return sum / static_cast<double>(last - first + 1);
}

double FrameRings::mean_level(int64_t first, int64_t last) const {
  double sum = 0;
  for (int64_t f = first; f <= last; ++f) sum += level(f);
  return sum / static_cast<double>(last - first + 1);
}

double FrameRings::min_level(int64_t first, int64_t last) const {
  double least = level(first);
  for (int64_t f = first + 1; f <= last; ++f) least = std::min(least, level(f));
  return least;
}

double FrameRings::max_level(int64_t first, int64_t last) const {
  double most = level(first);
  for (int64_t f = first + 1; f <= last; ++f) most = std::max(most, level(f));
  return most;
}

// Frame k + 3 must already be stored. With flux 5 at both k and k + 1, k fails on 5 <= 5 while k +
// 1 can still pass.
bool FrameRings::flux_peak(int64_t k) const {
  const double peak = flux(k);
  for (int64_t i = 1; i <= 3; ++i) {
    if (peak < flux(k - i) || peak <= flux(k + i)) return false;
  }
  return true;
}

}  // namespace veltano::analysis
