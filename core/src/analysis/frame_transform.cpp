#include "analysis/frame_transform.h"

#include "analysis/portable_math.h"
#include "analysis/vector_clones.h"

namespace veltano::analysis {
namespace {

// One run of radix-2 butterflies; the halves never overlap, which lets the compiler vectorise.
void butterflies(double* __restrict__ re_a, double* __restrict__ im_a, double* __restrict__ re_b,
                 double* __restrict__ im_b, const double* __restrict__ wr,
                 const double* __restrict__ wi, size_t count) {
  for (size_t j = 0; j < count; ++j) {
    const double tr = wr[j] * re_b[j] - wi[j] * im_b[j];
    const double ti = wr[j] * im_b[j] + wi[j] * re_b[j];
    re_b[j] = re_a[j] - tr;
    im_b[j] = im_a[j] - ti;
    re_a[j] += tr;
    im_a[j] += ti;
  }
}

// The transform of the placed pairs and the split into bins 0..511; a free function so it can
// be cloned per instruction set.
VELTANO_VECTOR_CLONES
void transform_pairs(Bins& re, Bins& im, const double* stage_cos, const double* stage_sin,
                     const double* cos, const double* sin, Bins& real, Bins& imag) {
  // The first two stages together: their twiddles are 1 and −i, so they need no products.
  for (size_t a = 0; a < kBins; a += 4) {
    const double r0 = re[a] + re[a + 1], i0 = im[a] + im[a + 1];
    const double r1 = re[a] - re[a + 1], i1 = im[a] - im[a + 1];
    const double r2 = re[a + 2] + re[a + 3], i2 = im[a + 2] + im[a + 3];
    const double r3 = re[a + 2] - re[a + 3], i3 = im[a + 2] - im[a + 3];
    re[a] = r0 + r2;
    im[a] = i0 + i2;
    re[a + 2] = r0 - r2;
    im[a + 2] = i0 - i2;
    re[a + 1] = r1 + i3;
    im[a + 1] = i1 - r3;
    re[a + 3] = r1 - i3;
    im[a + 3] = i1 + r3;
  }
  for (size_t half = 4, at = 3; half < kBins; at += half, half *= 2) {
    const double* __restrict__ wr = stage_cos + at;
    const double* __restrict__ wi = stage_sin + at;
    for (size_t start = 0; start < kBins; start += 2 * half) {
      butterflies(re.data() + start, im.data() + start, re.data() + start + half,
                  im.data() + start + half, wr, wi, half);
    }
  }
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
