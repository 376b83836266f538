#include "analysis/pitch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "analysis/lag_products.h"
#include "analysis/vector_clones.h"

namespace veltano::analysis {
namespace {

constexpr double kLowestPitch = 28;
constexpr double kQuietMeanSquare = 2e-5;
constexpr double kDipThreshold = 0.12;
constexpr double kHighestSearched = 1500;

// Lags computed side by side: each lag's sum still runs over v in order, so every d(m) has the
// bits of a sum taken lag by lag, but the lanes fill the vector units of both targets.
constexpr size_t kLanes = 8;
// Frames up to this length are widened to doubles once, on the stack, instead of at every lag.
constexpr size_t kWidenedFrame = 8192;

// Σ over v < w of (x[v] − x[v + lag])² for lags first … first + kLanes − 1.
template <typename Sample>
std::array<double, kLanes> differences(const Sample* x, size_t w, size_t first) {
  std::array<double, kLanes> sums{};
  for (size_t v = 0; v < w; ++v) {
    const Sample* shifted = x + v + first;
    for (size_t j = 0; j < kLanes; ++j) {
      const double step = static_cast<double>(x[v]) - static_cast<double>(shifted[j]);
      sums[j] += step * step;
    }
  }
  return sums;
}

VELTANO_VECTOR_CLONES
std::array<double, kLanes> widened_differences(const double* x, size_t w, size_t first) {
  return differences(x, w, first);
}

template <typename Sample>
double difference(const Sample* x, size_t w, size_t lag) {
  double sum = 0;
  for (size_t v = 0; v < w; ++v) {
    const double step = static_cast<double>(x[v]) - static_cast<double>(x[v + lag]);
    sum += step * step;
  }
  return sum;
}

// Lags past this many come from the lag products, when the frame was widened and its window
// fits the transform. One transform costs about as much as 130 direct lags, so no frame costs
// more than 64 lags and a transform, and low notes (long periods) cost far less than before.
constexpr size_t kDirectLags = 64;

// d(m) for the lags past the direct ones: Σ x[v]² + Σ x[v + m]² − 2·Σ x[v]·x[v + m], the last
// sum from the transform. Differs from the direct sums by rounding only, of the order of 10⁻¹⁵
// of the window's energy.
class TransformedDifferences {
 public:
  TransformedDifferences(const double* x, size_t w) : x_(x), w_(w) {
    lag_products(x, w, std::span(products_).first(w));
    for (size_t v = 0; v < w; ++v) window_energy_ += x[v] * x[v];
    shifted_energy_ = window_energy_;
  }
  // Lags in increasing order from 1.
  double next(size_t m) {
    for (; at_ < m; ++at_) {
      shifted_energy_ += x_[at_ + w_] * x_[at_ + w_] - x_[at_] * x_[at_];
    }
    return std::max(0.0, window_energy_ + shifted_energy_ - 2 * products_[m]);
  }

 private:
  const double* x_;
  size_t w_;
  std::array<double, kLagProductsSize / 2> products_;
  double window_energy_ = 0;
  double shifted_energy_ = 0;
  size_t at_ = 0;
};

// The first dip of d′ after the shortest period searched, refined by a parabola.
template <typename Sample>
std::optional<double> first_dip(const Sample* x, size_t w, double rate) {
  // The normalised values are computed lag by lag and the search stops at the first dip, so a
  // high note costs only the lags up to its period. d′(0) is 1 by convention.
  const double shortest = rate / kHighestSearched + 1;
  double running = 0;
  double older = 1, previous = 1;  // d′(m − 2), d′(m − 1)
  std::array<double, kLanes> batch{};
  std::optional<TransformedDifferences> transformed;
  for (size_t m = 1; m < w; ++m) {
    if constexpr (std::is_same_v<Sample, double>) {
      if (m == kDirectLags + 1 && lag_products_fit(w)) transformed.emplace(x, w);
    }
    // A whole batch of lags where its last lag is still below w (so it reads inside the frame).
    const size_t lane = (m - 1) % kLanes;
    const bool batched = m - lane + kLanes - 1 < w;
    if (!transformed && batched && lane == 0) {
      if constexpr (std::is_same_v<Sample, double>) {
        batch = widened_differences(x, w, m);
      } else {
        batch = differences(x, w, m);
      }
    }
    const double d = transformed ? transformed->next(m)
                     : batched   ? batch[lane]
                                 : difference(x, w, m);
    running += d;
    const double current = running == 0 ? 1 : d * static_cast<double>(m) / running;
    if (static_cast<double>(m) > shortest && previous < kDipThreshold && current > previous) {
      // A straight run through the three values has no vertex (and would divide by zero): the
      // dip's own lag stands.
      const double curvature = older - 2 * previous + current;
      const double shift = curvature > 0 ? (older - current) / (2 * curvature) : 0;
      return rate / (static_cast<double>(m - 1) + shift);
    }
    older = previous;
    previous = current;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> detect_pitch(std::span<const float> frame, double rate) {
  if (!(rate > 0)) return std::nullopt;
  const size_t w = std::min(frame.size() / 2, static_cast<size_t>(std::ceil(rate / kLowestPitch)));
  if (w < 3) return std::nullopt;
  double energy = 0;
  for (size_t v = 0; v < w; ++v) energy += static_cast<double>(frame[v]) * frame[v];
  if (!(energy / static_cast<double>(w) >= kQuietMeanSquare)) return std::nullopt;

  if (frame.size() > kWidenedFrame) return first_dip(frame.data(), w, rate);
  std::array<double, kWidenedFrame> widened;
  std::copy(frame.begin(), frame.end(), widened.begin());
  return first_dip(widened.data(), w, rate);
}

}  // namespace veltano::analysis
