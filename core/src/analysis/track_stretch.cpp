#include "analysis/track_stretch.h"

#include <algorithm>
#include <cmath>

#include "analysis/portable_math.h"
#include "lib/conversions.h"

namespace veltano::analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWindowSeconds = 0.024;
constexpr double kSearchSeconds = 0.011;
constexpr double kDriftPenalty = 0.04;


// Normalised cross-correlation of the input from s with the output from a, every `step` samples.
double similarity(std::span<const float> in, size_t s, std::span<const float> out, size_t a,
                  size_t p, size_t step) {
  double cross = 0, in_energy = 0, out_energy = 0;
  for (size_t j = 0; j < p; j += step) {
    const double u = in[s + j], v = out[a + j];
    cross += u * v;
    in_energy += u * u;
    out_energy += v * v;
  }
  const double scale = std::sqrt(in_energy * out_energy);
  return scale > 0 ? cross / scale : 0;
}

}  // namespace

size_t stretch_window(double hz) {
  return std::isfinite(hz) && hz > 0 ? static_cast<size_t>(round_half_away(kWindowSeconds * hz))
                                     : 0;
}

bool stretchTrack(std::span<const std::span<const float>> in, double hz, size_t n,
                  std::span<const std::span<float>> out, std::span<double> window) {
  const size_t channels = in.size();
  if (channels < 1 || channels > 2 || out.size() != channels) return false;
  const size_t length = in[0].size();
  if (length == 0 || (channels == 2 && in[1].size() != length)) return false;
  if (n < 1 || n > kStretchLongest) return false;
  const double ratio = static_cast<double>(n) / static_cast<double>(length);
  if (!(ratio >= 0.65 && ratio <= 2.02)) return false;
  for (const auto& channel : out) {
    if (channel.size() != n) return false;
  }
  const size_t h = stretch_window(hz);
  if (h < 1 || window.size() < h) return false;
  if (n == length) {
    for (size_t c = 0; c < channels; ++c) std::copy(in[c].begin(), in[c].end(), out[c].begin());
    return true;
  }
  const auto r = static_cast<size_t>(round_half_away(kSearchSeconds * hz));
  const double radius = static_cast<double>(std::max<size_t>(r, 1));
  for (size_t a = 0; a < h; ++a) {
    window[a] = 0.5 - 0.5 * cos_to_pi(kPi * static_cast<double>(a) / static_cast<double>(h));
  }

  const size_t head = std::min({2 * h, n, length});
  for (size_t c = 0; c < channels; ++c) {
    std::copy_n(in[c].begin(), head, out[c].begin());
    std::fill(out[c].begin() + static_cast<std::ptrdiff_t>(head), out[c].end(), 0.0f);
  }

  const std::span<const float> key = in[0];
  const std::span<const float> written = out[0];
  for (size_t a = h; a < n; a += h) {
    const double nominal = round_half_away(static_cast<double>(a) * static_cast<double>(length) /
                                           static_cast<double>(n));
    const auto centre = static_cast<size_t>(std::min(nominal, static_cast<double>(length - 1)));
    const size_t p = std::min({h, n - a, length});
    const size_t lowest = centre > r ? centre - r : 0;
    const size_t highest = std::min(length - p, centre + r);
    const auto score = [&](size_t s, size_t step) {
      const double drift = std::fabs(static_cast<double>(s) - static_cast<double>(centre)) / radius;
      return similarity(key, s, written, a, p, step) - kDriftPenalty * drift;
    };
    size_t chosen = highest;
    if (lowest <= highest) {
      // Coarse: positions centre + 6k; fine: every position within 6 of the best.
      double best = -1e300;
      size_t coarse = highest;
      for (size_t s = lowest + (centre - lowest) % 6; s <= highest; s += 6) {
        const double value = score(s, 12);
        if (value > best) {
          best = value;
          coarse = s;
        }
      }
      best = -1e300;
      const size_t from = std::max(lowest, coarse >= 6 ? coarse - 6 : 0);
      const size_t to = std::min(highest, coarse + 6);
      for (size_t s = from; s <= to; ++s) {
        const double value = score(s, 3);
        if (value > best) {
          best = value;
          chosen = s;
        }
      }
    }
    const size_t straight = std::min({2 * h - p, length - chosen - p, n - a - p});
    for (size_t c = 0; c < channels; ++c) {
      const std::span<const float> source = in[c];
      const std::span<float> target = out[c];
      for (size_t j = 0; j < p; ++j) {
        target[a + j] =
            static_cast<float>(target[a + j] * (1 - window[j]) + source[chosen + j] * window[j]);
      }
      std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(chosen + p), straight,
                  target.begin() + static_cast<std::ptrdiff_t>(a + p));
    }
  }
  return true;
}

void fadeTrackEnds(std::span<float> channel, double hz) {
  const size_t n = channel.size();
  if (n == 0) return;
  const double wanted = std::isfinite(hz) ? round_half_away(0.002 * hz) : 0;
  const size_t f = std::max<size_t>(1, std::min(static_cast<size_t>(std::max(0.0, wanted)), n / 4));
  const double fd = static_cast<double>(f);
  for (size_t i = 0; i < f && i < n; ++i) {
    const double gain = static_cast<double>(i) / fd;
    channel[i] = static_cast<float>(channel[i] * gain);
    channel[n - 1 - i] = static_cast<float>(channel[n - 1 - i] * gain);
  }
}

}  // namespace veltano::analysis
