/*
 * Runs the whole reader on pictures and checks its limits: the sizes and data lengths it refuses,
 * the smallest and largest it accepts, the working memory it needs and the clutter it gives up on.
 * A blank picture is no error; it reads as zero tempo and zero denominator.
 */
#include "analysis/marking_reader.h"

#include <gtest/gtest.h>

#include "marking_bitmap.h"

namespace {

using veltano::marking::read_marking;
using veltano::marking::Reading;
using veltano::marking::scratch_bytes;

Reading read(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<std::byte> block(scratch_bytes(width, height) + 64);
  return read_marking(width, height, rgba, {}, block);
}

TEST(MarkingReader, RefusedInputsAreErrors) {
  struct Case {
    const char* name;
    int width, height;
    // The first three cases pass data of the right length, so only the size is at fault. The last
    // two pass 9599 and 9604 bytes where 60 × 40 needs 9600.
    size_t bytes;
  } cases[] = {
      {"47 wide", 47, 40, 4 * 47 * 40},
      {"31 high", 60, 31, 4 * 60 * 31},
      {"over 1,700,000 pixels", 1701, 1000, 4 * 1701 * 1000},
      {"short data", 60, 40, 4 * 60 * 40 - 1},
      {"long data", 60, 40, 4 * 60 * 40 + 4},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgba(c.bytes, 255);
    std::vector<std::byte> block(64 << 20);
    EXPECT_TRUE(read_marking(c.width, c.height, rgba, {}, block).error) << c.name;
  }
}

TEST(MarkingReader, SmallestAndLargestPicturesAreRead) {
  for (auto [w, h] : {std::pair{48, 32}, std::pair{1700, 1000}}) {
    const std::vector<uint8_t> blank(static_cast<size_t>(4 * w * h), 255);
    const Reading r = read(w, h, blank);
    EXPECT_FALSE(r.error) << w << " × " << h;
    EXPECT_EQ(r.bpm, 0);
    EXPECT_EQ(r.denominator, 0);
  }
}

TEST(MarkingReader, TooLittleWorkingMemoryIsAnError) {
  const std::vector<uint8_t> blank(4 * 60 * 40, 255);
  std::vector<std::byte> block(scratch_bytes(60, 40) - 1);
  EXPECT_TRUE(read_marking(60, 40, blank, {}, block).error);
}

TEST(MarkingReader, ClutterIsAnError) {
  Bitmap b{400, 200};
  // Dots two pixels apart, 80 across and 40 down, make 3200 separate components.
  for (int y = 1; y + 3 <= 200; y += 5)
    for (int x = 1; x + 3 <= 400; x += 5) b.fill(x, y, x + 3, y + 3);
  EXPECT_TRUE(read(400, 200, b.rgba(250, 20)).error);
}

}  // namespace
