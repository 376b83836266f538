/*
 * Checks rounding and the double-to-integer conversions at their edges, where saturating and
 * wrapping results differ.
 */
#include "lib/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltano {
namespace {

TEST(Conversions, RoundingGoesHalfAwayFromZero) {
  // Adding 0.5 and taking the floor would turn 0.49999999999999994 into 1, because the sum itself
  // rounds up.
  const double cases[][2] = {{0.5, 1},   {-0.5, -1}, {1.5, 2},   {2.5, 3},
                             {-2.5, -3}, {2.4999, 2}, {0.49999999999999994, 0},
                             {4503599627370495.5, 4503599627370496}, {-0.0, -0.0}, {1e300, 1e300}};
  for (const auto& [x, expected] : cases) {
    EXPECT_EQ(round_half_away(x), expected) << x;
    EXPECT_EQ(round_half_away(x), std::round(x)) << x;
  }
}

TEST(Conversions, IntegerConversionsSaturateAndTruncate) {
  EXPECT_EQ(to_u32(-3.7), 0u);
  EXPECT_EQ(to_u32(3.99), 3u);
  EXPECT_EQ(to_u32(1e12), 4294967295u);
  EXPECT_EQ(to_u32(NAN), 0u);
  EXPECT_EQ(to_i32(-3.7), -3);
  EXPECT_EQ(to_i32(-1e12), INT32_MIN);
  EXPECT_EQ(to_i32(1e12), INT32_MAX);
  EXPECT_EQ(to_word(-1), 0xFFFFFFFFu);
  EXPECT_EQ(to_word(-2147483648.0), 0x80000000u);
  // Unlike to_u32, to_word wraps modulo 2^32, so three whole turns vanish.
  EXPECT_EQ(to_word(4294967296.0 * 3 + 5), 5u);
}

}  // namespace
}  // namespace veltano
