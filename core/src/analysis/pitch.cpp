#include "analysis/pitch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace veltano::analysis {
namespace {

constexpr double kLowestPitch = 28;
constexpr double kQuietMeanSquare = 2e-5;
constexpr double kDipThreshold = 0.12;
constexpr double kHighestSearched = 1500;

// Σ over v < w of (x[v] − x[v + lag])².
double difference(std::span<const float> x, size_t w, size_t lag) {
  double sum = 0;
  for (size_t v = 0; v < w; ++v) {
    const double step = static_cast<double>(x[v]) - static_cast<double>(x[v + lag]);
    sum += step * step;
  }
  return sum;
}

}  // namespace

std::optional<double> detect_pitch(std::span<const float> frame, double rate) {
  if (!(rate > 0)) return std::nullopt;
  const size_t w = std::min(frame.size() / 2, static_cast<size_t>(std::ceil(rate / kLowestPitch)));
  if (w < 3) return std::nullopt;
  double energy = 0;
  for (size_t v = 0; v < w; ++v) energy += static_cast<double>(frame[v]) * frame[v];
  if (!(energy / static_cast<double>(w) >= kQuietMeanSquare)) return std::nullopt;

  // The normalised values are computed lag by lag and the search stops at the first dip, so a
  // high note costs only the lags up to its period. d′(0) is 1 by convention.
  const double shortest = rate / kHighestSearched + 1;
  double running = 0;
  double older = 1, previous = 1;  // d′(m − 2), d′(m − 1)
  for (size_t m = 1; m < w; ++m) {
    const double d = difference(frame, w, m);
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

}  // namespace veltano::analysis
