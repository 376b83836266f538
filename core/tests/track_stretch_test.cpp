// The backing track's stretch: the lengths it takes, a tone that keeps its pitch, both channels
// cut at the same places, and the fades at the ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/track_stretch.h"

namespace {

using namespace veltano::analysis;

std::vector<float> sine(double hz, double rate, size_t n, double amplitude = 0.5) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return x;
}

struct Stretched {
  bool ok;
  std::vector<std::vector<float>> channels;
};

Stretched stretch(const std::vector<std::vector<float>>& in, double hz, size_t n) {
  std::vector<std::span<const float>> ins(in.begin(), in.end());
  std::vector<std::vector<float>> out(in.size(), std::vector<float>(n, 7.0f));
  std::vector<std::span<float>> outs(out.begin(), out.end());
  std::vector<double> window(stretch_window(hz));
  const bool ok = stretchTrack(ins, hz, n, outs, window);
  return {ok, out};
}

// Frequency from the rising zero crossings between two sample positions.
double frequency(const std::vector<float>& x, double rate, size_t from, size_t to) {
  size_t first = 0, last = 0, count = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  }
  return count < 2 ? 0 : (count - 1) * rate / static_cast<double>(last - first);
}

TEST(StretchTrack, RefusesLengthsOutsideItsRange) {
  const std::vector<float> x(10000, 0.1f);
  const std::vector<float> shorter(9999, 0.1f);
  struct Case {
    const char* name;
    std::vector<std::vector<float>> in;
    size_t n;
  };
  const std::vector<Case> cases = {
      {"no channels", {}, 10000},
      {"three channels", {x, x, x}, 10000},
      {"channels of two lengths", {x, shorter}, 10000},
      {"empty", {{}}, 10},
      {"no output", {x}, 0},
      {"shorter than 0.65", {x}, 6499},
      {"longer than 2.02", {x}, 20201},
  };
  for (const Case& c : cases) EXPECT_FALSE(stretch(c.in, 48000, c.n).ok) << c.name;
  EXPECT_TRUE(stretch({x}, 48000, 6500).ok);
  EXPECT_TRUE(stretch({x, x}, 48000, 20200).ok);
  EXPECT_FALSE(stretch({std::vector<float>(5'000'000, 0.1f)}, 48000, 10'000'001).ok);
}

TEST(StretchTrack, TheSameLengthIsTheInput) {
  const auto x = sine(440, 48000, 5000);
  const auto y = sine(220, 48000, 5000);
  const Stretched s = stretch({x, y}, 48000, 5000);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.channels[0], x);
  EXPECT_EQ(s.channels[1], y);
}

TEST(StretchTrack, KeepsThePitchAtEitherRatio) {
  const double rate = 44100;
  const auto x = sine(440, rate, 88200);
  for (const double ratio : {0.8, 1.25, 0.65, 2.0}) {
    const auto n = static_cast<size_t>(std::lround(88200 * ratio));
    const Stretched s = stretch({x}, rate, n);
    ASSERT_TRUE(s.ok) << ratio;
    const double hz = frequency(s.channels[0], rate, n / 10, n - n / 10);
    EXPECT_NEAR(hz, 440, 440 * 0.005) << ratio;
  }
}

TEST(StretchTrack, BothChannelsAreCutAtTheSamePlaces) {
  const auto left = sine(330, 48000, 48000);
  std::vector<float> right(left.size());
  for (size_t i = 0; i < left.size(); ++i) right[i] = left[i] * 0.5f;
  const Stretched s = stretch({left, right}, 48000, 57600);
  ASSERT_TRUE(s.ok);
  for (size_t i = 0; i < s.channels[0].size(); ++i) {
    ASSERT_EQ(s.channels[1][i], s.channels[0][i] * 0.5f) << i;
  }
  // Every output sample was written.
  for (const float v : s.channels[0]) ASSERT_NE(v, 7.0f);
}

TEST(FadeTrackEnds, FadesTwoMillisecondsOrAQuarter) {
  std::vector<float> x(1000, 1.0f);
  fadeTrackEnds(x, 48000);  // 96 samples
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_EQ(x[999], 0.0f);
  EXPECT_FLOAT_EQ(x[48], 0.5f);
  EXPECT_FLOAT_EQ(x[999 - 48], 0.5f);
  EXPECT_EQ(x[96], 1.0f);
  EXPECT_EQ(x[999 - 96], 1.0f);
  EXPECT_LT(x[95], 1.0f);
  std::vector<float> tiny(10, 1.0f);
  fadeTrackEnds(tiny, 48000);  // ⌊10 / 4⌋ = 2
  EXPECT_EQ(tiny, (std::vector<float>{0, 0.5f, 1, 1, 1, 1, 1, 1, 0.5f, 0}));
  std::vector<float> one(1, 1.0f);
  fadeTrackEnds(one, 48000);
  EXPECT_EQ(one[0], 0.0f);
}

}  // namespace
