// The picker's maximum rule over the 64-frame rings, and the ring's look-back across frame 0.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/frame_rings.h"

namespace veltano::analysis {
namespace {

TEST(FrameRings, FluxPeakIsTheLastFrameOfAPlateau) {
  struct Case {
    const char* name;
    std::vector<double> flux;  // frames 10, 11, ...
    std::vector<int> peaks;    // frames reported as peaks
  };
  const Case cases[] = {
      {"single maximum", {1, 2, 9, 3, 1, 0, 0, 0}, {12}},
      {"plateau of two", {1, 2, 9, 9, 3, 1, 0, 0, 0}, {13}},
      {"plateau of three", {1, 2, 9, 9, 9, 3, 1, 0, 0, 0}, {14}},
      {"a larger value two frames on", {1, 2, 9, 3, 10, 1, 0, 0, 0}, {14}},
      {"a larger value four frames on", {0, 0, 0, 9, 3, 1, 2, 10, 0, 0, 0}, {13, 17}},
  };
  for (const Case& c : cases) {
    FrameRings rings;
    for (size_t i = 0; i < c.flux.size(); ++i)
      rings.store(10 + static_cast<int64_t>(i), c.flux[i], 0, 0);
    std::vector<int> peaks;
    for (int k = 10; k < 10 + static_cast<int>(c.flux.size()) - 3; ++k) {
      if (rings.flux(k) > 0 && rings.flux_peak(k)) peaks.push_back(k);
    }
    EXPECT_EQ(peaks, c.peaks) << c.name;
  }
}

TEST(FrameRings, LooksBackBeforeFrameZeroAsSilence) {
  FrameRings rings;
  for (int64_t t = 0; t < 5; ++t) rings.store(t, 1, 0.5 + t, 2);
  EXPECT_EQ(rings.max_level(-31, -12), 0);
  EXPECT_EQ(rings.min_level(-3, 2), 0);
  EXPECT_DOUBLE_EQ(rings.mean_flux(-16, 4), 5.0 / 21);
  // 64 frames on, frame 70 takes frame 6's place and frame 4 is still there.
  rings.store(70, 3, 9, 4);
  EXPECT_EQ(rings.level(70), 9);
  EXPECT_EQ(rings.level(4), 4.5);
}

}  // namespace
}  // namespace veltano::analysis
