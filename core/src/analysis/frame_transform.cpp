#include "frame_transform.h"

#include "portable_math.h"

namespace veltano::analysis {

FrameTransform::FrameTransform() {
  constexpr int kHalf = static_cast<int>(kFrameSize / 2);
  for (int i = 0; i < kHalf; ++i) {
    cos_[i] = cos_pi_512(i);
    // sin(πi/512) = cos(π(i − 256)/512), and cosine is even.
    sin_[i] = -cos_pi_512(i >= 256 ? i - 256 : 256 - i);
  }
  for (size_t i = 0; i < kFrameSize; ++i) {
    const double c = i < kFrameSize / 2 ? cos_[i] : -cos_[i - kFrameSize / 2];
    window_[i] = 0.5 - 0.5 * c;
    uint16_t r = 0;
    for (int bit = 0; bit < 10; ++bit) r = static_cast<uint16_t>(r | (((i >> bit) & 1) << (9 - bit)));
    reverse_[i] = r;
  }
}

void FrameTransform::run(std::array<double, kFrameSize>& real,
                         std::array<double, kFrameSize>& imag) const {
  for (size_t size = 2; size <= kFrameSize; size *= 2) {
    const size_t half = size / 2;
    const size_t step = kFrameSize / size;
    for (size_t start = 0; start < kFrameSize; start += size) {
      for (size_t j = 0; j < half; ++j) {
        const double wr = cos_[j * step];
        const double wi = sin_[j * step];
        const size_t a = start + j;
        const size_t b = a + half;
        const double tr = wr * real[b] - wi * imag[b];
        const double ti = wr * imag[b] + wi * real[b];
        real[b] = real[a] - tr;
        imag[b] = imag[a] - ti;
        real[a] += tr;
        imag[a] += ti;
      }
    }
  }
}

}  // namespace veltano::analysis
