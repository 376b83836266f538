// The 1024-point complex FFT of one analysis frame, with its twiddle, window and bit-reversal
// tables built once. Forward transform: X[k] = Σ x[n]·e^(−2πi·nk/1024).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veltano::analysis {

inline constexpr size_t kFrameSize = 1024;
// Σ window², so that sqrt(Σ (x·w)² / kWindowPower) is the frame's RMS.
inline constexpr double kWindowPower = 384;

class FrameTransform {
 public:
  FrameTransform();

  // Periodic Hann window.
  double window(size_t n) const { return window_[n]; }
  // Where sample n of the frame goes before the in-place transform.
  size_t reversed(size_t n) const { return reverse_[n]; }

  // Transforms bit-reversed input in place.
  void run(std::array<double, kFrameSize>& real, std::array<double, kFrameSize>& imag) const;

 private:
  std::array<double, kFrameSize / 2> cos_{};
  std::array<double, kFrameSize / 2> sin_{};  // −sin(πi/512)
  std::array<double, kFrameSize> window_{};
  std::array<uint16_t, kFrameSize> reverse_{};
};

}  // namespace veltano::analysis
