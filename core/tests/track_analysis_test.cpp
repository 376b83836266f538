// Tempo, first beat and waveform of backing tracks made of drum-like hits at known times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/track_analysis.h"
#include "signals.h"

namespace {

using namespace veltano::analysis;
using veltano::testing::Signal;

struct Groove {
  const char* name;
  double rate;
  double bpm;
  double first;
};

// A decaying tone of `length` seconds added at `at`.
void hit(Signal& s, double at, double hz, double amplitude, double decay, double length) {
  const size_t from = s.frame(at), to = std::min(s.samples.size(), s.frame(at + length));
  for (size_t i = from; i < to; ++i) {
    const double t = static_cast<double>(i - from) / s.rate;
    s.samples[i] +=
        static_cast<float>(amplitude * std::exp(-decay * t) * std::sin(2 * M_PI * hz * t));
  }
}

// A kick on every beat, a hat between beats, a snare on beats 2 and 4, over a quiet hum.
Signal groove(const Groove& g, double seconds) {
  Signal s(g.rate, seconds);
  hit(s, 0, 220, 0.02, 0, seconds);
  const double beat = 60 / g.bpm;
  int k = 0;
  for (double t = g.first; t < seconds - 0.2; t += beat, ++k) {
    hit(s, t, 60, 0.6, 18, 0.25);
    s.noise(t + beat / 2, 0.08, 60, 0.03, 11 + k);
    if (k % 2 == 1) s.noise(t, 0.3, 25, 0.12, 101 + k);
  }
  return s;
}

TrackAnalysis analysed(const Signal& s) {
  const auto scratch = std::make_unique<TrackScratch>();
  return analyseTrack(s.samples, s.rate, *scratch);
}

class TrackTempo : public ::testing::TestWithParam<Groove> {};

TEST_P(TrackTempo, FindsTheBeatAndItsFirstHit) {
  const Groove g = GetParam();
  const TrackAnalysis a = analysed(groove(g, 30));
  ASSERT_EQ(a.error, TrackError::kNone);
  ASSERT_TRUE(a.bpm.has_value());
  EXPECT_NEAR(*a.bpm, g.bpm, 0.15);
  EXPECT_NEAR(a.first, g.first, 0.006);
  EXPECT_GT(a.confidence, 0.35);
  EXPECT_LE(a.confidence, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Grooves, TrackTempo,
    ::testing::Values(Groove{"slow", 44100, 72, 0.5}, Groove{"medium", 48000, 100, 0.5},
                      Groove{"quick", 44100, 128, 1.25}, Groove{"fast", 22050, 174, 0.3},
                      Groove{"low_rate", 8000, 90, 2.0}, Groove{"high_rate", 96000, 120, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackAnalysis, NoPulseGivesNoTempo) {
  // A held chord that swells and fades once: too few onsets to vote.
  Signal chord(44100, 20);
  for (const double hz : {261.6, 329.6, 392.0}) chord.tone(0.2, hz, 0.2, 0.1, 2, 3);
  const TrackAnalysis a = analysed(chord);
  ASSERT_EQ(a.error, TrackError::kNone);
  EXPECT_FALSE(a.bpm.has_value());
  EXPECT_EQ(a.first, 0);
  EXPECT_EQ(a.confidence, 0);
}

TEST(TrackAnalysis, RefusesWhatIsNotAudio) {
  const auto scratch = std::make_unique<TrackScratch>();
  const std::vector<float> some(1000, 0.5f);
  EXPECT_EQ(analyseTrack(some, 7999, *scratch).error, TrackError::kAudio);
  EXPECT_EQ(analyseTrack(some, NAN, *scratch).error, TrackError::kAudio);
  EXPECT_EQ(analyseTrack(some, INFINITY, *scratch).error, TrackError::kAudio);
  EXPECT_EQ(analyseTrack({}, 48000, *scratch).error, TrackError::kAudio);
  EXPECT_EQ(analyseTrack(std::vector<float>(48000, 9e-5f), 48000, *scratch).error,
            TrackError::kSilence);
}

TEST(TrackAnalysis, PeaksAreTheRootOfEachSlicesShareOfTheLoudest) {
  std::vector<float> x(2400, 0.0f);
  x[1005] = -0.8f;                                   // slice 100
  for (size_t i = 1200; i < 1210; ++i) x[i] = 0.2f;  // slice 120
  Signal s(48000, 0.05);
  s.samples = x;
  const TrackAnalysis a = analysed(s);
  ASSERT_EQ(a.error, TrackError::kNone);
  EXPECT_EQ(a.peaks[100], 1);
  EXPECT_DOUBLE_EQ(a.peaks[120], std::sqrt(0.2f / 0.8f));
  EXPECT_EQ(a.peaks[0], 0);
  EXPECT_EQ(a.peaks[239], 0);
  // A track shorter than 240 samples leaves empty slices at 0.
  const auto scratch = std::make_unique<TrackScratch>();
  const std::vector<float> short_track = {0.5f, -0.25f};
  const TrackAnalysis b = analyseTrack(short_track, 8000, *scratch);
  ASSERT_EQ(b.error, TrackError::kNone);
  EXPECT_EQ(b.peaks[119], 1);
  EXPECT_EQ(b.peaks[239], std::sqrt(0.5));
  EXPECT_EQ(b.peaks[0], 0);
  EXPECT_FALSE(b.bpm.has_value());
}

}  // namespace
