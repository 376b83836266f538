// The spectrum of one 1024-sample analysis frame, with its twiddle, window and bit-reversal
// tables built once. Forward transform: X[k] = Σ x[n]·e^(−2πi·nk/1024). The frame is real, so
// it runs as a 512-point complex transform of the sample pairs, split into bins 0..511 after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltano::analysis {

inline constexpr size_t kFrameSize = 1024;
inline constexpr size_t kBins = kFrameSize / 2;
// Σ window², so that sqrt(Σ (x·w)² / kWindowPower) is the frame's RMS.
inline constexpr double kWindowPower = 384;

using Bins = std::array<double, kBins>;

class FrameTransform {
 public:
  FrameTransform();

  // Periodic Hann window.
  double window(size_t n) const { return window_[n]; }

  // Places windowed samples 2p and 2p + 1 as the real and imaginary parts of pair p.
  void place(size_t pair, double even, double odd) {
    pairs_real_[reverse_[pair]] = even;
    pairs_imag_[reverse_[pair]] = odd;
  }
  // The spectrum of the placed frame, bins 0..511.
  void run(Bins& real, Bins& imag);

 private:
  std::array<double, kBins> cos_{};
  std::array<double, kBins> sin_{};  // −sin(πi/512)
  std::array<double, kFrameSize> window_{};
  std::array<uint16_t, kBins> reverse_{};
  // Twiddles of each stage of the 512-point transform, in the order its butterflies use them.
  std::array<double, kBins> stage_cos_{};
  std::array<double, kBins> stage_sin_{};
  Bins pairs_real_{};
  Bins pairs_imag_{};
};

}  // namespace veltano::analysis
