/*
 * Feeds small drawn masks to the search for connected ink and checks which components are kept,
 * their boxes and labels, and when a picture counts as clutter. The helper allocates the label
 * map, the work stack and room for the largest number of components, then trims the list to the
 * count reported, so the tests can read the number kept from its size.
 */
#include "analysis/marking_components.h"

#include <gtest/gtest.h>

#include "marking_bitmap.h"

namespace {

using veltano::marking::Component;
using veltano::marking::find_components;
using veltano::marking::kMaxComponents;
using veltano::marking::Labelling;

struct Found {
  Labelling labelling;
  std::vector<Component> kept;
  std::vector<int32_t> labels;
};

Found components(const Bitmap& b, int rows) {
  Found f{.kept = std::vector<Component>(kMaxComponents),
          .labels = std::vector<int32_t>(b.ink.size())};
  std::vector<int32_t> stack(b.ink.size());
  f.labelling = find_components(b.ink, b.width, b.height, rows, f.labels, stack, f.kept);
  f.kept.resize(f.labelling.count);
  return f;
}

TEST(MarkingComponents, DiagonalNeighboursJoinAndBoxesAreSortedByLeftEdge) {
  Bitmap b{100, 60};
  b.fill(50, 5, 53, 8);  // 9 pixels, found first in raster order
  for (int i = 0; i < 8; ++i) b.at(10 + i, 20 + i) = 1;  // a diagonal stroke: one component
  const Found f = components(b, b.height);
  ASSERT_EQ(f.kept.size(), 2u);
  EXPECT_EQ(f.kept[0].box.left, 10);
  // The last diagonal pixel is (17, 27); right and bottom lie one past it, hence 18 and 28.
  EXPECT_EQ(f.kept[0].box.right, 18);
  EXPECT_EQ(f.kept[0].box.bottom, 28);
  EXPECT_EQ(f.kept[1].box.left, 50);
  // The label map must carry the component's own label, read here at the stroke's last pixel.
  EXPECT_EQ(f.labels[static_cast<size_t>(27 * 100 + 17)], f.kept[0].label);
}

TEST(MarkingComponents, SpecksRulesAndTallStrokesAreDropped) {
  // Width 100: narrower than 60 and at most 0.8 × 60 = 48 tall is kept.
  struct Case {
    const char* name;
    // Right and bottom are exclusive: 5, 5, 8, 7 is 3 × 2 = 6 pixels, one short of the smallest
    // component kept.
    int left, top, right, bottom;
    bool kept;
  } cases[] = {
      {"six pixels", 5, 5, 8, 7, false},      {"seven pixels", 5, 5, 12, 6, true},
      {"59 wide", 20, 10, 79, 11, true},      {"60 wide", 20, 10, 80, 11, false},
      {"48 tall", 5, 0, 6, 48, true},         {"49 tall", 5, 0, 6, 49, false},
  };
  for (const Case& c : cases) {
    Bitmap b{100, 60};
    b.fill(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(components(b, b.height).kept.size(), c.kept ? 1u : 0u) << c.name;
  }
}

TEST(MarkingComponents, TheWidthLimitIsAQuarterOfAWidePicture) {
  // 1461 wide: narrower than 365.25.
  for (auto [width, kept] : {std::pair{365, 1u}, std::pair{366, 0u}}) {
    Bitmap b{1461, 40};
    b.fill(10, 10, 10 + width, 12);
    EXPECT_EQ(components(b, b.height).kept.size(), kept) << width;
  }
}

TEST(MarkingComponents, OnlyTheRowsAboveTheBandEndAreSearched) {
  Bitmap b{100, 60};
  b.fill(10, 2, 14, 6);
  b.fill(30, 40, 34, 50);
  // The second block starts at row 40, beyond the 20 rows searched.
  const Found f = components(b, 20);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.kept[0].box.left, 10);
}

TEST(MarkingComponents, MoreThanTheLimitIsClutter) {
  // A step of 4 leaves one blank pixel between the 3 × 3 dots, so they do not join even
  // diagonally. The grid has room for 100 × 25 = 2500 dots, which must be more than the limit.
  Bitmap b{400, 100};
  size_t dots = 0;
  // With <= the loops stop at one dot over the limit; the second picture uses < to stop exactly on
  // it.
  for (int y = 0; y + 3 <= 100 && dots <= kMaxComponents; y += 4)
    for (int x = 0; x + 3 <= 400 && dots <= kMaxComponents; x += 4, ++dots) b.fill(x, y, x + 3, y + 3);
  ASSERT_GT(dots, kMaxComponents);
  EXPECT_TRUE(components(b, b.height).labelling.clutter);
  // One fewer dot, exactly at the limit, is fine.
  Bitmap at_limit{400, 100};
  dots = 0;
  for (int y = 0; y + 3 <= 100 && dots < kMaxComponents; y += 4)
    for (int x = 0; x + 3 <= 400 && dots < kMaxComponents; x += 4, ++dots) at_limit.fill(x, y, x + 3, y + 3);
  const Found f = components(at_limit, at_limit.height);
  EXPECT_FALSE(f.labelling.clutter);
  EXPECT_EQ(f.kept.size(), kMaxComponents);
}

}  // namespace
