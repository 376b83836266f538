// The tuner's pitch estimate on generated frames of 4096 samples: pure and harmonic tones across
// the range, notes above the lags searched reading an octave low, and frames without a pitch.
#include "analysis/pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "signals.h"

namespace {

using veltano::analysis::detect_pitch;
using veltano::testing::Signal;

constexpr size_t kFrame = 4096;

// A steady tone (harmonics at 1/h) from the first sample on.
Signal steady(double rate, double hz, double amplitude, int harmonics = 1) {
  Signal signal(rate, static_cast<double>(kFrame) / rate);
  signal.tone(0, hz, amplitude, 0, harmonics, 1e-9);
  return signal;
}

TEST(Pitch, TonesReadTheirFrequency) {
  struct Case {
    const char* name;
    double rate;
    double hz;
    int harmonics;
    double expected;
    double within;
  };
  const Case cases[] = {
      {"A4 at 48 kHz", 48000, 440, 1, 440, 0.1},
      {"A4 at 44.1 kHz", 44100, 440, 1, 440, 0.1},
      {"A2", 48000, 110, 1, 110, 0.05},
      {"E1, near the longest period", 48000, 41.2034, 1, 41.2034, 0.05},
      {"G3 with five overtones", 48000, 195.998, 6, 195.998, 0.1},
      {"C6", 48000, 1046.5, 1, 1046.5, 0.5},
      {"A4 at 96 kHz", 96000, 440, 1, 440, 0.1},
      {"2 kHz reads an octave low", 48000, 2000, 1, 1000, 1},
      {"3 kHz from its second period, found at the first lag searched", 48000, 3000, 1, 1500, 1},
  };
  for (const Case& c : cases) {
    const Signal signal = steady(c.rate, c.hz, 0.5, c.harmonics);
    const std::optional<double> hz = detect_pitch(signal.samples, c.rate);
    ASSERT_TRUE(hz.has_value()) << c.name;
    EXPECT_NEAR(*hz, c.expected, c.within) << c.name;
  }
}

TEST(Pitch, FramesWithoutAPitchGiveNone) {
  const Signal silence(48000, kFrame / 48000.0);
  // A sine of amplitude a has a mean square of a²/2: 0.0062 gives 1.92·10⁻⁵.
  const Signal faint = steady(48000, 440, 0.0062);
  Signal noise(48000, kFrame / 48000.0);
  noise.noise(0, 0.5, 0, 1, 3);
  const Signal tooShort = steady(48000, 440, 0.5);
  struct Case {
    const char* name;
    std::span<const float> frame;
    double rate;
  };
  const Case cases[] = {
      {"silence", silence.samples, 48000},
      {"below the level gate", faint.samples, 48000},
      {"white noise", noise.samples, 48000},
      {"five samples", std::span(tooShort.samples).first(5), 48000},
      {"no rate", tooShort.samples, 0},
  };
  for (const Case& c : cases) EXPECT_FALSE(detect_pitch(c.frame, c.rate).has_value()) << c.name;
  // Just above the gate the same tone is heard.
  const Signal audible = steady(48000, 440, 0.0064);
  EXPECT_NEAR(detect_pitch(audible.samples, 48000).value_or(0), 440, 0.1);
}

// Only the first ⌈rate / 28⌉ samples and their lags are read: a short frame uses half its
// length, and what lies beyond the window does not matter.
TEST(Pitch, ReadsOnlyItsWindow) {
  const Signal tone = steady(48000, 220, 0.5);
  Signal tail = tone;
  for (size_t i = 2 * 1715 - 1; i < tail.samples.size(); ++i) tail.samples[i] = 0.9f;
  EXPECT_EQ(detect_pitch(tail.samples, 48000), detect_pitch(tone.samples, 48000));
  EXPECT_NEAR(detect_pitch(std::span(tone.samples).first(1024), 48000).value_or(0), 220, 0.1);
  // 1024 samples give a window of 512: a 60 Hz period (800 samples) is out of reach.
  const Signal low = steady(48000, 60, 0.5);
  EXPECT_NEAR(detect_pitch(low.samples, 48000).value_or(0), 60, 0.05);
  EXPECT_FALSE(detect_pitch(std::span(low.samples).first(1024), 48000).has_value());
}

}  // namespace
