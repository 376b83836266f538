// Flux, level and spectral mass of the last 64 analysed frames, indexed by frame number modulo
// 64, so every look-back of the picker (at most 31 frames) reads without shifting data. Frames
// not yet analysed since the last clear read as 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltano::analysis {

class FrameRings {
 public:
  void clear();
  void store(int64_t frame, double flux, double level, double mass);

  double flux(int64_t frame) const { return flux_[slot(frame)]; }
  double level(int64_t frame) const { return levels_[slot(frame)]; }
  double mass(int64_t frame) const { return mass_[slot(frame)]; }

  // Over the frames first..last, both included.
  double mean_flux(int64_t first, int64_t last) const;
  double mean_level(int64_t first, int64_t last) const;
  double min_level(int64_t first, int64_t last) const;
  double max_level(int64_t first, int64_t last) const;

  // Frame k's flux is at least that of the three frames before and above that of the three
  // after: on a plateau the last frame wins.
  bool flux_peak(int64_t k) const;

 private:
  static constexpr size_t kFrames = 64;
  static size_t slot(int64_t frame) { return static_cast<size_t>(frame) & (kFrames - 1); }

  std::array<double, kFrames> flux_{};
  std::array<double, kFrames> levels_{};
  std::array<double, kFrames> mass_{};
};

}  // namespace veltano::analysis
