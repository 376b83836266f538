/*
 * Checks the conversion of RGBA pictures into masks holding 1 for ink and 0 for paper. The helper
 * supplies the working buffers and returns the mask, which the first two tests compare whole, so a
 * single stray pixel fails them. The other tests probe the grey weighting at two pixels and the
 * radius on its own.
 */
#include "analysis/marking_binarise.h"

#include <gtest/gtest.h>

#include "marking_bitmap.h"

namespace {

using veltano::marking::binarise;

std::vector<uint8_t> binarised(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> grey(static_cast<size_t>(width * height));
  // The integral has one row and one column more than the picture; the other two buffers hold one
  // value per pixel.
  std::vector<uint32_t> integral(static_cast<size_t>((width + 1) * (height + 1)));
  std::vector<uint8_t> ink(grey.size());
  binarise(rgba, width, height, grey, integral, ink);
  return ink;
}

TEST(MarkingBinarise, DarkStrokesOnPaperAreInkExactly) {
  Bitmap picture{64, 40};
  picture.fill(10, 5, 14, 35);
  picture.fill(30, 18, 60, 21);
  EXPECT_EQ(binarised(picture.rgba(230, 40), 64, 40), picture.ink);
}

TEST(MarkingBinarise, ShadedPaperIsNotInkButFaintStrokesOnItAre) {
  // Paper darkening from left to right as under a lamp, with a mark of low contrast in the shade.
  const int w = 120, h = 48;
  std::vector<uint8_t> rgba(static_cast<size_t>(4 * w * h), 255);
  Bitmap mark{w, h};
  mark.fill(100, 20, 104, 30);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Paper runs from 240 at the left edge to 121 at the right. At x = 100 it is 140, and the
      // mark there is 140 × 6 / 10 = 84.
      const int paper = 240 - x;
      const int value = mark.at(x, y) ? paper * 6 / 10 : paper;
      for (int c = 0; c < 3; ++c) rgba[static_cast<size_t>(4 * (y * w + x) + c)] = static_cast<uint8_t>(value);
    }
  }
  EXPECT_EQ(binarised(rgba, w, h), mark.ink);
}

TEST(MarkingBinarise, GreyIsWeightedTowardsGreen) {
  // On paper of grey 180, pure green (grey 149) stays paper while magenta (grey 105) is ink,
  // though magenta has twice green's channel sum.
  const int w = 64, h = 40;
  std::vector<uint8_t> rgba(static_cast<size_t>(4 * w * h), 180);
  auto paint = [&](int x0, int r, int g, int b) {
    for (int y = 10; y < 30; ++y)
      for (int x = x0; x < x0 + 3; ++x) {
        uint8_t* p = &rgba[static_cast<size_t>(4 * (y * w + x))];
        p[0] = static_cast<uint8_t>(r), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(b);
      }
  };
  paint(10, 0, 255, 0);
  paint(40, 255, 0, 255);
  const auto ink = binarised(rgba, w, h);
  EXPECT_EQ(ink[static_cast<size_t>(20 * w + 11)], 0);
  EXPECT_EQ(ink[static_cast<size_t>(20 * w + 41)], 1);
}

TEST(MarkingBinarise, RadiusFollowsTheShorterSide) {
  EXPECT_EQ(veltano::marking::binarise_radius(100, 60), 10);
  // A sixteenth of the shorter side, rounded, fits these: 1150 / 16 = 71.9 gives 72 and 973 / 16 =
  // 60.8 gives 61. For 60 it would be under 4, so the 10 above is a floor.
  EXPECT_EQ(veltano::marking::binarise_radius(1460, 1150), 72);
  EXPECT_EQ(veltano::marking::binarise_radius(1460, 973), 61);
}

}  // namespace
