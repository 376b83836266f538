/*
 * Draws five-line staves and checks that they are found, that erasing their lines spares the
 * strokes crossing them, and that tilted lines are levelled by the right shear. Working memory
 * comes from a block wrapped in a Scratch, and the staves found are written to the caller's array
 * with their number returned, so only that many entries may be read.
 */
#include "analysis/marking_staves.h"

#include <gtest/gtest.h>

#include <array>

#include "analysis/marking_straighten.h"
#include "marking_bitmap.h"

namespace {

using veltano::marking::Scratch;
using veltano::marking::Staff;

// Five lines starting at `top`, `gap` apart, `thickness` rows each, across most of the width.
void draw_staff(Bitmap& b, int top, int gap, int thickness) {
  // The lines stop 4 pixels short of each side, so a picture 200 wide has 192 pixels of ink in a
  // line.
  for (int i = 0; i < 5; ++i) b.fill(4, top + i * gap, b.width - 4, top + i * gap + thickness);
}

size_t staves_of(const Bitmap& b, std::array<Staff, 8>& found) {
  std::vector<std::byte> block(64 * 1024);
  Scratch scratch(block);
  return veltano::marking::find_staves(b.ink, b.width, b.height, scratch, found);
}

TEST(MarkingStaves, EvenFiveLineGroupsAreStaves) {
  struct Case {
    const char* name;
    int gap, thickness;
    size_t staves;
  } cases[] = {
      {"gap 10, thin lines", 10, 2, 1},
      {"gap 5 is the smallest", 5, 1, 1},
      {"gap 4 is too tight", 4, 1, 0},
      {"lines as thick as half the gap", 10, 5, 0},
  };
  for (const Case& c : cases) {
    Bitmap b{200, 120};
    draw_staff(b, 20, c.gap, c.thickness);
    std::array<Staff, 8> found;
    ASSERT_EQ(staves_of(b, found), c.staves) << c.name;
    if (c.staves) {
      EXPECT_DOUBLE_EQ(found[0].gap, c.gap) << c.name;
    }
  }
}

TEST(MarkingStaves, UnevenLinesAreSkippedAndLaterStavesStillFound) {
  Bitmap b{200, 200};
  // The steps between these lines are 8, 12, 6 and 10.
  for (int y : {4, 12, 24, 30, 40}) b.fill(4, y, 196, y + 1);  // uneven: no staff
  draw_staff(b, 60, 12, 2);
  draw_staff(b, 140, 10, 2);
  std::array<Staff, 8> found;
  ASSERT_EQ(staves_of(b, found), 2u);
  EXPECT_EQ(found[0].lines[0].top, 60);
  // The second staff's last line starts at 140 + 4 × 10 = 180 and is 2 thick, so its exclusive
  // bottom is 182.
  EXPECT_EQ(found[1].lines[4].bottom, 182);
}

TEST(MarkingStaves, ErasingKeepsStrokesThatCrossALine) {
  Bitmap b{200, 120};
  draw_staff(b, 20, 10, 2);
  b.fill(50, 10, 53, 70);  // a stem crossing every line
  b.fill(80, 15, 84, 20);  // a blob resting on the first line from above only
  std::array<Staff, 8> found;
  ASSERT_EQ(staves_of(b, found), 1u);
  // Only the first entry was filled by the search, so only that one is passed on.
  veltano::marking::erase_staff_lines(b.ink, b.width, b.height, std::span(found).first(1));
  EXPECT_EQ(b.at(51, 20), 1);
  EXPECT_EQ(b.at(51, 41), 1);
  // The blob ends at row 19, just above the line. With ink on one side only, the line's pixel
  // there is erased, while the blob itself stays, as row 18 shows below.
  EXPECT_EQ(b.at(82, 20), 0);
  EXPECT_EQ(b.at(100, 30), 0);
  EXPECT_EQ(b.at(82, 18), 1);
}

TEST(MarkingStraighten, TheShearThatLevelsTiltedLinesWins) {
  for (int tilt : {-9, 0, 6}) {
    Bitmap b{200, 120};
    for (int i = 0; i < 5; ++i) {
      for (int x = 0; x < 200; ++x) {
        // The lines are drawn with the module's own offset for this tilt, so undoing the same
        // shear must make them level again.
        const int y = 30 + 12 * i + veltano::marking::shear_offset(tilt, x, 200);
        b.at(x, y) = 1;
      }
    }
    std::vector<std::byte> block(64 * 1024);
    Scratch scratch(block);
    const int shear = veltano::marking::best_shear(b.ink, b.width, b.height, scratch);
    EXPECT_EQ(shear, tilt);
    Bitmap level{200, 120};
    veltano::marking::apply_shear(b.ink, b.width, b.height, shear, level.ink);
    // The second line (i = 1) was drawn around row 30 + 12 = 42 and must now fill that row in
    // every column.
    for (int x = 0; x < 200; ++x) EXPECT_EQ(level.at(x, 42), 1) << "tilt " << tilt << " x " << x;
  }
}

TEST(MarkingStraighten, APictureWithNoDenseRowIsLeftAsItIs) {
  Bitmap b{200, 120};
  // The block inks at most 20 of the 200 pixels in a row, too few to count as a line.
  b.fill(20, 20, 40, 60);
  std::vector<std::byte> block(64 * 1024);
  Scratch scratch(block);
  EXPECT_EQ(veltano::marking::best_shear(b.ink, b.width, b.height, scratch), 0);
}

}  // namespace
