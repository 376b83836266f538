// The lag products of a frame, Σ over v < w of x[v]·x[v + m] for every lag m < w, through one
// complex transform of the frame and one back: about n log n operations instead of the w² of
// the lags taken one by one. Built from basic arithmetic and the portable cosines, so the native
// build and core.wasm get the same bits. Allocates nothing.
#pragma once

#include <cstddef>
#include <span>

namespace veltano::analysis {

// The longest transform: windows up to 2048 samples, the tuner's at every rate up to 192 kHz.
inline constexpr size_t kLagProductsSize = 4096;

// Whether lag_products handles a window of w samples.
constexpr bool lag_products_fit(size_t w) {
  return w >= 1 && 2 * w - 1 <= kLagProductsSize;
}

// x holds at least 2w − 1 samples; products gets w values. Exact up to rounding of the order of
// 10⁻¹⁵ of Σ x[v]².
void lag_products(const double* x, size_t w, std::span<double> products);

}  // namespace veltano::analysis
