// The radix-2 stages that the onset analysis's frame transform and the tuner's lag products share,
// run in place on bit-reversed input. Inlined into each caller, so each is built for its own
// instruction sets; the sums are taken in the same order everywhere, natively and in core.wasm.
#pragma once

#include <cstddef>

namespace veltano::analysis {

// One run of butterflies; the halves never overlap, which lets the compiler vectorise.
[[gnu::always_inline]] inline void butterflies(double* __restrict__ re_a, double* __restrict__ im_a,
                                               double* __restrict__ re_b, double* __restrict__ im_b,
                                               const double* __restrict__ wr,
                                               const double* __restrict__ wi, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j) {
    const double tr = wr[j] * re_b[j] - wi[j] * im_b[j];
    const double ti = wr[j] * im_b[j] + wi[j] * re_b[j];
    re_b[j] = re_a[j] - tr;
    im_b[j] = im_a[j] - ti;
    re_a[j] += tr;
    im_a[j] += ti;
  }
}

// Every stage of a transform of n points (a power of two from 4). The twiddles of half-size h lie
// at stage_cos/stage_sin + h − 1, stage after stage.
[[gnu::always_inline]] inline void radix2_stages(double* re, double* im, std::size_t n,
                                                 const double* stage_cos, const double* stage_sin) {
  // The first two stages together: their twiddles are 1 and −i, so they need no products.
  for (std::size_t a = 0; a < n; a += 4) {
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
  for (std::size_t half = 4, at = 3; half < n; at += half, half *= 2) {
    for (std::size_t start = 0; start < n; start += 2 * half) {
      butterflies(re + start, im + start, re + start + half, im + start + half, stage_cos + at,
                  stage_sin + at, half);
    }
  }
}

}  // namespace veltano::analysis
