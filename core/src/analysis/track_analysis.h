// Tempo and first beat of a backing track: a three-band onset envelope over its first two
// minutes, picked peaks, a vote over inter-onset intervals on a 0.1 BPM grid, a phase and a
// weighted least-squares fit of the beat grid. Also the track's 240-slice waveform. Allocates
// nothing: its working room is a TrackScratch made once by the caller.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace veltano::analysis {

constexpr size_t kTrackPeaks = 240;
// 5 ms hops over 120 s: at most 24300 for any rate from 8000 up.
constexpr size_t kTrackHops = 24320;
constexpr size_t kTempoBins = 2001;  // 40.0 .. 240.0 BPM

struct TrackScratch {
  std::array<double, kTrackHops> envelope;
  std::array<size_t, kTrackHops> peak_hop;
  std::array<double, kTrackHops> peak_value;
  std::array<double, kTempoBins> votes;
};

enum class TrackError { kNone, kAudio, kSilence };

struct TrackAnalysis {
  TrackError error = TrackError::kNone;
  std::array<double, kTrackPeaks> peaks{};
  std::optional<double> bpm;  // nothing: no tempo, then first and confidence are 0
  double first = 0;           // seconds
  double confidence = 0;
};

TrackAnalysis analyseTrack(std::span<const float> x, double hz, TrackScratch& scratch);

}  // namespace veltano::analysis
