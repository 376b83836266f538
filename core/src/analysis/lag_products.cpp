#include "analysis/lag_products.h"

#include <array>
#include <cstdint>
#include <numbers>
#include <utility>

#include "analysis/portable_math.h"
#include "analysis/radix2_stages.h"
#include "analysis/vector_clones.h"

namespace veltano::analysis {
namespace {

constexpr size_t kLogSize = 12;
static_assert(size_t{1} << kLogSize == kLagProductsSize);

// Twiddles e^(−2πi·j/2h) of every stage of half-size h = 1, 2, 4 … 2048, stage after stage, so
// each stage reads its own in order (they do not depend on the transform's size), and the 12-bit
// reversal of every index.
struct StageTwiddles {
  std::array<double, kLagProductsSize> cos{};
  std::array<double, kLagProductsSize> sin{};
  std::array<uint16_t, kLagProductsSize> reverse{};
  StageTwiddles() {
    for (size_t half = 1, at = 0; half < kLagProductsSize; half *= 2) {
      for (size_t j = 0; j < half; ++j, ++at) {
        const double theta = std::numbers::pi * static_cast<double>(j) / static_cast<double>(half);
        cos[at] = cos_to_pi(theta);
        // sin θ = cos(θ − π/2), cosine being even.
        const double quarter = theta - std::numbers::pi / 2;
        sin[at] = -cos_to_pi(quarter < 0 ? -quarter : quarter);
      }
    }
    for (size_t i = 0; i < kLagProductsSize; ++i) {
      size_t r = 0;
      for (size_t bit = 0; bit < kLogSize; ++bit) r |= ((i >> bit) & 1) << (kLogSize - 1 - bit);
      reverse[i] = static_cast<uint16_t>(r);
    }
  }
};

const StageTwiddles& twiddles() {
  static const StageTwiddles table;
  return table;
}

// In place: X[k] = Σ z[j]·e^(−2πi·jk/n), n a power of two from 4.
VELTANO_VECTOR_CLONES
void transform(double* re, double* im, size_t n, size_t log_n) {
  const StageTwiddles& w = twiddles();
  for (size_t i = 1; i < n; ++i) {
    const size_t j = w.reverse[i] >> (kLogSize - log_n);
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  radix2_stages(re, im, n, w.cos.data(), w.sin.data());
}

}  // namespace

void lag_products(const double* x, size_t w, std::span<double> products) {
  size_t n = 4, log_n = 2;
  for (; n < 2 * w - 1; n *= 2) ++log_n;
  // The window in the real part, the whole stretch the lags reach in the imaginary part.
  std::array<double, kLagProductsSize> re{}, im{};
  for (size_t v = 0; v < w; ++v) re[v] = x[v];
  for (size_t v = 0; v < 2 * w - 1; ++v) im[v] = x[v];
  transform(re.data(), im.data(), n, log_n);
  // With A and B the spectra of the two real parts, the products are the inverse of conj(A)·B.
  // A[k] = (Z[k] + conj Z[n−k]) / 2, B[k] = (Z[k] − conj Z[n−k]) / 2i; C[n−k] = conj C[k].
  for (size_t k = 0; k <= n / 2; ++k) {
    const size_t mirror = (n - k) % n;
    const double a_re = 0.5 * (re[k] + re[mirror]);
    const double a_im = 0.5 * (im[k] - im[mirror]);
    const double b_re = 0.5 * (im[k] + im[mirror]);
    const double b_im = 0.5 * (re[mirror] - re[k]);
    const double c_re = a_re * b_re + a_im * b_im;
    const double c_im = a_re * b_im - a_im * b_re;
    // The inverse as a forward transform of the conjugate; its result is real.
    re[k] = c_re;
    im[k] = -c_im;
    re[mirror] = c_re;
    im[mirror] = c_im;
  }
  transform(re.data(), im.data(), n, log_n);
  const double scale = 1 / static_cast<double>(n);
  for (size_t m = 0; m < w; ++m) products[m] = re[m] * scale;
}

}  // namespace veltano::analysis
