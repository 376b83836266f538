#include "analysis/track_analysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/portable_math.h"
#include "lib/conversions.h"

namespace veltano::analysis {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEnvelopeSeconds = 120;
constexpr double kLowSplit = 180;
constexpr double kHighSplit = 2100;
constexpr double kPeakFloor = 0.035;
constexpr double kPeakFloorAbsolute = 4e-4;
constexpr size_t kPeakGap = 13;  // hops, 65 ms
constexpr double kLongestPair = 4.9;
constexpr int kMultiples = 8;
constexpr double kLowestTempo = 40;
constexpr double kHighestTempo = 240;
constexpr size_t kPhaseAnchors = 80;
constexpr int kFitRounds = 3;
constexpr double kMinConfidence = 0.35;


double tempo_of_bin(size_t b) {
  return static_cast<double>(400 + b) / 10;
}

struct Grid {
  double anchor;  // hops
  double period;  // hops per beat
};

struct Fit {
  Grid grid;
  double included;        // peak value on the grid
  double first_included;  // hop of the earliest beat on the grid
};

// Weighted least squares of hop = anchor + k × period over the peaks near their grid position.
std::optional<Fit> fit_round(const Grid& grid, std::span<const size_t> hops,
                             std::span<const double> values, double hops_per_second) {
  const double tolerance = std::min(0.065 * hops_per_second, 0.14 * grid.period);
  double s = 0, sk = 0, st = 0, skk = 0, skt = 0;
  bool two_beats = false;
  double first_k = 0;
  bool any = false;
  for (size_t i = 0; i < hops.size(); ++i) {
    const double t = static_cast<double>(hops[i]);
    const double k = round_half_away((t - grid.anchor) / grid.period);
    if (!(std::fabs(t - (grid.anchor + k * grid.period)) <= tolerance)) continue;
    const double w = values[i];
    if (!any) first_k = k;
    two_beats = two_beats || (any && k != first_k);
    first_k = std::min(first_k, k);
    any = true;
    s += w;
    sk += w * k;
    st += w * t;
    skk += w * k * k;
    skt += w * k * t;
  }
  if (!two_beats) return std::nullopt;
  const double d = s * skk - sk * sk;
  if (!(d > 0)) return std::nullopt;
  const double period = (s * skt - sk * st) / d;
  const double anchor = (st - period * sk) / s;
  if (!(period > 0) || !std::isfinite(anchor)) return std::nullopt;
  return Fit{{anchor, period}, s, anchor + first_k * period};
}

}  // namespace

TrackAnalysis analyseTrack(std::span<const float> x, double hz, TrackScratch& scratch) {
  TrackAnalysis result;
  if (!std::isfinite(hz) || hz < 8000 || x.empty()) {
    result.error = TrackError::kAudio;
    return result;
  }
  const size_t length = x.size();

  double largest = 0;
  for (size_t s = 0; s < kTrackPeaks; ++s) {
    const size_t from = s * length / kTrackPeaks, to = (s + 1) * length / kTrackPeaks;
    double slice = 0;
    for (size_t i = from; i < to; ++i) slice = std::max(slice, std::fabs(double{x[i]}));
    result.peaks[s] = slice;
    largest = std::max(largest, slice);
  }
  if (!(largest >= 1e-4)) {
    result.peaks = {};
    result.error = TrackError::kSilence;
    return result;
  }
  for (double& p : result.peaks) p = std::sqrt(p / largest);

  // Onset envelope.
  const auto n = static_cast<size_t>(round_half_away(hz / 200));
  const double hops_per_second = hz / static_cast<double>(n);
  const size_t used = std::min(length, static_cast<size_t>(std::floor(kEnvelopeSeconds * hz)));
  const size_t hops = std::min(used / n, kTrackHops);
  const double low_pole = 1 - exp_not_positive(-2 * kPi * kLowSplit / hz);
  const double mid_pole = 1 - exp_not_positive(-2 * kPi * kHighSplit / hz);
  const double nd = static_cast<double>(n);
  double below_low = 0, below_high = 0;
  double previous[3] = {0, 0, 0};
  double mean = 0, top = 0;
  for (size_t h = 0; h < hops; ++h) {
    double energy[3] = {0, 0, 0};
    for (size_t i = h * n; i < (h + 1) * n; ++i) {
      const double v = x[i];
      below_low += low_pole * (v - below_low);
      below_high += mid_pole * (v - below_high);
      const double band[3] = {below_low, below_high - below_low, v - below_high};
      for (int b = 0; b < 3; ++b) energy[b] += band[b] * band[b];
    }
    const double compressed[3] = {log_at_least_one(1 + 25 * energy[0] / nd),
                                  log_at_least_one(1 + 35 * energy[1] / nd),
                                  log_at_least_one(1 + 55 * energy[2] / nd)};
    double novelty = 0;
    for (int b = 0; b < 3; ++b) {
      novelty += std::max(0.0, compressed[b] - previous[b]);
      previous[b] = compressed[b];
    }
    mean += 0.04 * (novelty - mean);
    const double e = std::max(0.0, novelty - 1.6 * mean);
    scratch.envelope[h] = e;
    top = std::max(top, e);
  }

  // Peaks; a hop outside the envelope counts as 0.
  size_t count = 0;
  const double floor = std::max(kPeakFloor * top, kPeakFloorAbsolute);
  for (size_t h = 0; h < hops; ++h) {
    const double e = scratch.envelope[h];
    const double before = h > 0 ? scratch.envelope[h - 1] : 0;
    const double after = h + 1 < hops ? scratch.envelope[h + 1] : 0;
    if (!(e >= floor && e >= before && e > after)) continue;
    const double value = std::sqrt(e / top);
    if (count > 0 && h - scratch.peak_hop[count - 1] <= kPeakGap) {
      if (value > scratch.peak_value[count - 1]) {
        scratch.peak_hop[count - 1] = h;
        scratch.peak_value[count - 1] = value;
      }
      continue;
    }
    scratch.peak_hop[count] = h;
    scratch.peak_value[count] = value;
    ++count;
  }
  if (count < 4) return result;
  const std::span<const size_t> peak_hops(scratch.peak_hop.data(), count);
  const std::span<const double> values(scratch.peak_value.data(), count);

  // Tempo votes.
  std::array<double, kMultiples + 1> damping{};
  for (int y = 1; y <= kMultiples; ++y) {
    damping[static_cast<size_t>(y)] = 1 / power_at_least_one(y, 0.83);
  }
  std::fill(scratch.votes.begin(), scratch.votes.end(), 0.0);
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count; ++j) {
      const double g = static_cast<double>(peak_hops[j] - peak_hops[i]) / hops_per_second;
      if (g > kLongestPair) break;
      const double pair = values[i] * values[j];
      for (int y = 1; y <= kMultiples; ++y) {
        const double yd = y;
        const double tempo = 60 * yd / g;
        if (tempo < kLowestTempo) continue;
        if (tempo > kHighestTempo) break;
        const double weight = pair * damping[static_cast<size_t>(y)];
        const double half =
            std::max({0.4, 0.012 * tempo / std::sqrt(yd), 2 * tempo / (g * hops_per_second)});
        // Bins b with |tempo_b − tempo| < half.
        const double low = std::ceil((tempo - half) * 10 - 400);
        const double high = std::floor((tempo + half) * 10 - 400);
        if (high < 0 || low > kTempoBins - 1.0) continue;
        const auto first_bin = static_cast<size_t>(std::max(0.0, low));
        const auto last_bin = static_cast<size_t>(std::min(kTempoBins - 1.0, high));
        for (size_t b = first_bin; b <= last_bin; ++b) {
          const double share = 1 - std::fabs(tempo_of_bin(b) - tempo) / half;
          if (share > 0) scratch.votes[b] += weight * share;
        }
      }
    }
  }
  size_t best = 0;
  for (size_t b = 1; b < kTempoBins; ++b) {
    if (scratch.votes[b] > scratch.votes[best]) best = b;
  }
  if (!(scratch.votes[best] > 0)) return result;
  const double period = 60 * hops_per_second / tempo_of_bin(best);

  // Phase: the anchor among the first peaks whose grid collects the most peak value.
  double best_anchor = static_cast<double>(peak_hops[0]);
  double best_score = -1;
  for (size_t a = 0; a < std::min(count, kPhaseAnchors); ++a) {
    const double anchor = static_cast<double>(peak_hops[a]);
    double score = 0;
    for (size_t i = 0; i < count; ++i) {
      const double beats = (static_cast<double>(peak_hops[i]) - anchor) / period;
      score += values[i] * std::max(0.0, 1 - 9 * std::fabs(beats - round_half_away(beats)));
    }
    if (score > best_score) {
      best_score = score;
      best_anchor = anchor;
    }
  }

  std::optional<Fit> fit;
  Grid grid{best_anchor, period};
  for (int round = 0; round < kFitRounds; ++round) {
    fit = fit_round(grid, peak_hops, values, hops_per_second);
    if (!fit) return result;
    grid = fit->grid;
  }
  double total = 0;
  for (const double v : values) total += v;
  const double confidence = fit->included / total;
  const double tempo = round_half_away(600 * hops_per_second / grid.period) / 10;
  if (!(confidence >= kMinConfidence && tempo >= kLowestTempo && tempo <= kHighestTempo)) {
    return result;
  }
  result.bpm = tempo;
  result.first = std::max(0.0, fit->first_included / hops_per_second);
  result.confidence = confidence;
  return result;
}

}  // namespace veltano::analysis
