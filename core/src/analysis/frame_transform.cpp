#include "analysis/frame_transform.h"

#include "analysis/portable_math.h"
#include "analysis/radix2_stages.h"
#include "analysis/vector_clones.h"

namespace veltano::analysis {
namespace {

// The transform of the placed pairs and the split into bins 0..511; a free function so it can
// be cloned per instruction set.
VELTANO_VECTOR_CLONES
void transform_pairs(Bins& re, Bins& im, const double* stage_cos, const double* stage_sin,
                     const double* cos, const double* sin, Bins& real, Bins& imag) {
  radix2_stages(re.data(), im.data(), kBins, stage_cos, stage_sin);
  // Z = E + i·O holds the transforms of the even and the odd samples; X[k] = E[k] + W^k·O[k].
  // Bin 0 is its own mirror; the others read Z[512 − k] from a reversed copy, so the loop runs
  // straight through and vectorises.
  Bins mirror_re, mirror_im;
  mirror_re[0] = re[0];
  mirror_im[0] = im[0];
  for (size_t k = 1; k < kBins; ++k) {
    mirror_re[k] = re[kBins - k];
    mirror_im[k] = im[kBins - k];
  }
  for (size_t k = 0; k < kBins; ++k) {
    const double even_re = 0.5 * (re[k] + mirror_re[k]);
    const double even_im = 0.5 * (im[k] - mirror_im[k]);
    const double odd_re = 0.5 * (im[k] + mirror_im[k]);
    const double odd_im = 0.5 * (mirror_re[k] - re[k]);
    real[k] = even_re + (cos[k] * odd_re - sin[k] * odd_im);
    imag[k] = even_im + (cos[k] * odd_im + sin[k] * odd_re);
  }
}

}  // namespace

FrameTransform::FrameTransform() {
  constexpr int kHalf = static_cast<int>(kBins);
  for (int i = 0; i < kHalf; ++i) {
    cos_[i] = cos_pi_512(i);
    // sin(πi/512) = cos(π(i − 256)/512), and cosine is even.
    sin_[i] = -cos_pi_512(i >= 256 ? i - 256 : 256 - i);
  }
  for (size_t i = 0; i < kFrameSize; ++i) {
    const double c = i < kBins ? cos_[i] : -cos_[i - kBins];
    window_[i] = 0.5 - 0.5 * c;
  }
  for (size_t i = 0; i < kBins; ++i) {
    uint16_t r = 0;
    for (int bit = 0; bit < 9; ++bit)
      r = static_cast<uint16_t>(r | (((i >> bit) & 1) << (8 - bit)));
    reverse_[i] = r;
  }
  // Stage of half-size h uses e^(−2πi·j/2h) = entry j·512/h of the tables, j < h.
  for (size_t half = 1, at = 0; half < kBins; half *= 2) {
    for (size_t j = 0; j < half; ++j, ++at) {
      stage_cos_[at] = cos_[j * (kBins / half)];
      stage_sin_[at] = sin_[j * (kBins / half)];
    }
  }
}

void FrameTransform::run(Bins& real, Bins& imag) {
  transform_pairs(pairs_real_, pairs_imag_, stage_cos_.data(), stage_sin_.data(), cos_.data(),
                  sin_.data(), real, imag);
}

}  // namespace veltano::analysis
