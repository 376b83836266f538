/*
 * Builds flat lists of numbers from a song description and checks how they are read back into a
 * Song. Broken structure, such as a wrong row index or a missing value, makes the read fail, while
 * most numbers outside their range are clamped and fractions cut off. The helpers also demand that
 * no value is left over, so a packet that is too long fails like one that is too short. Further
 * tests cover the packed step words, the two kinds of map row and the defaults restored on each
 * read.
 */
#include "packet.h"

#include <gtest/gtest.h>

#include <vector>

#include "song_packet.h"

namespace veltano {
namespace {

using testing::MapSpec;
using testing::pack;
using testing::RowSpec;
using testing::SongSpec;

bool read(const std::vector<double>& values, Song& song) {
  Packet packet(values.data(), values.size());
  return packet.song(song) && packet.left() == 0;
}

// A failed read is recorded but does not stop the test, so the caller then goes on with whatever
// the song holds.
Song read_ok(const std::vector<double>& values) {
  Song song;
  EXPECT_TRUE(read(values, song));
  return song;
}

TEST(Packet, SmallestSongIsTwentyThreeValues) {
  const auto values = pack(SongSpec{});
  // That is 12 leading values, the row count, 5 for the single row and 5 for the arm: ramp, every,
  // limit, map row count and end.
  ASSERT_EQ(values.size(), 23u);
  EXPECT_TRUE(read_ok(values).transport.reload);
  Song song;
  // The same buffer with its length given as 22 lacks just the last value.
  Packet short_packet(values.data(), 22);
  EXPECT_FALSE(short_packet.song(song));
}

TEST(Packet, MalformedSongsFail) {
  struct Case {
    const char* what;
    std::vector<double> values;
  };
  // Each case starts from a valid packet with two rows and one map row and breaks one thing in it,
  // so the positions below hold for all of them. The change gets the list by reference and may
  // also shorten it.
  auto with = [](auto change) {
    auto values =
        pack(SongSpec{.rows = {{0, 1, {2, 1, 1, 1}}, {0, 1, {1}}}, .map = {{0, 1200, 4, 4, 0}}});
    change(values);
    return values;
  };
  // Positions: 12 row count, 13 + 5r row r, 23 arm, 28 map row 0.
  const Case cases[] = {
      {"no rows", with([](auto& v) { v[12] = 0; })},
      {"17 rows", with([](auto& v) { v[12] = 17; })},
      {"first row index 1", with([](auto& v) { v[13] = 1; })},
      {"second row index 0.5", with([](auto& v) { v[18] = 0.5; })},
      {"sound 50", with([](auto& v) { v[14] = 50; })},
      {"sound -0.5", with([](auto& v) { v[19] = -0.5; })},
      {"map row index 1", with([](auto& v) { v[28] = 1; })},
      {"257 map rows", with([](auto& v) { v[23 + 3] = 257; })},
      {"map row cut short", with([](auto& v) { v.pop_back(); })},
      {"arm cut short", with([](auto& v) { v.resize(26); })},
  };
  for (const Case& c : cases) {
    Song song;
    EXPECT_FALSE(read(c.values, song)) << c.what;
  }
}

TEST(Packet, OutOfRangeValuesAreClamped) {
  struct Case {
    const char* what;
    SongSpec spec;
    // The expected values follow. Each case changes one input, so the other columns show that the
    // rest keeps its usual value.
    uint32_t bpm10;
    uint64_t steps;
    double unit;
    uint32_t div;
    // Swing arrives in percent and loses its fraction before the division: 66.7 becomes 66 and
    // then 0.66.
    double swing;
    uint32_t count;
  };
  const Case cases[] = {
      {"5 bpm", {.bpm10 = 50}, 100, 4, 1, 1, 0.5, 0},
      {"500 bpm", {.bpm10 = 5000}, 4000, 4, 1, 1, 0.5, 0},
      {"120.9 bpm", {.bpm10 = 1209.9}, 1209, 4, 1, 1, 0.5, 0},
      {"negative tempo", {.bpm10 = -3}, 100, 4, 1, 1, 0.5, 0},
      {"swing 90", {.swing = 90}, 1200, 4, 1, 1, 0.8, 0},
      {"swing 66.7", {.swing = 66.7}, 1200, 4, 1, 1, 0.66, 0},
      {"div 0", {.div = 0}, 1200, 4, 1, 1, 0.5, 0},
      {"div 12", {.div = 12}, 1200, 4, 1, 8, 0.5, 0},
      {"40 steps", {.steps_per_bar = 40}, 1200, 32, 1, 1, 0.5, 0},
      {"0 steps", {.steps_per_bar = 0}, 1200, 1, 1, 1, 0.5, 0},
      {"unit 0.01", {.unit_factor = 0.01}, 1200, 4, 0.0625, 1, 0.5, 0},
      {"unit 9", {.unit_factor = 9}, 1200, 4, 8, 1, 0.5, 0},
      {"count 7", {.count = 7}, 1200, 4, 1, 1, 0.5, 4},
      {"count -2", {.count = -2}, 1200, 4, 1, 1, 0.5, 0},
  };
  for (const Case& c : cases) {
    const PatternBlock block = read_ok(pack(c.spec)).transport.source;
    EXPECT_EQ(block.bpm10, c.bpm10) << c.what;
    EXPECT_EQ(block.steps_per_bar, c.steps) << c.what;
    EXPECT_EQ(block.unit_factor, c.unit) << c.what;
    EXPECT_EQ(block.div, c.div) << c.what;
    EXPECT_DOUBLE_EQ(block.swing, c.swing) << c.what;
    EXPECT_EQ(block.count, c.count) << c.what;
  }

  // One song with everything else out of range at once; every field has its own limit, so the
  // cases do not disturb each other.
  const Song song = read_ok(pack(SongSpec{.level = 1.5,
                                          .poly_a = 20,
                                          .poly_b = 0,
                                          .gap = 300,
                                          .random = 140,
                                          .seed = -5,
                                          .rows = {{49.9, 2.5, {3, 1, 0, 2}}},
                                          .ramp10 = -5000,
                                          .every = 0,
                                          .limit10 = 9,
                                          .end = -1}));
  const PatternBlock& block = song.transport.source;
  EXPECT_EQ(song.level, 1.0f);
  EXPECT_EQ(block.poly_a, 16u);
  EXPECT_EQ(block.poly_b, 1u);
  EXPECT_EQ(block.gap, 256u);
  EXPECT_EQ(block.random, 100u);
  EXPECT_EQ(block.seed, 0u);
  EXPECT_EQ(block.sounds[0], 49u);
  EXPECT_EQ(block.gains[0], 1.0f);
  // Level 3 is read as 2, the highest there is, and the fifth step, which was not given, is 0.
  EXPECT_EQ((std::vector<int>(block.steps[0].begin(), block.steps[0].begin() + 5)),
            (std::vector<int>{2, 1, 0, 2, 0}));
  EXPECT_EQ(song.transport.trainer.ramp, -3900);
  EXPECT_EQ(song.transport.trainer.every, 1);
  EXPECT_EQ(song.transport.trainer.limit, 100u);
  EXPECT_EQ(song.transport.trainer.end, 0);
}

TEST(Packet, StepWordsKeepTheLowThirtyTwoBits) {
  struct Case {
    // Steps 0 and 15 are the two ends of the low word, 16 and 31 those of the high word.
    double low, high;
    int step0, step15, step16, step31;
  };
  const Case cases[] = {
      {-1, 0, 2, 2, 0, 0},                              // all ones: every level 3, read as 2
      {1073741824, 2147483648.0, 0, 1, 0, 2},           // 4^15, and bit 31 of the high word
      {4294967296.0 + 1, 1.0 * (1 << 30), 1, 0, 0, 1},  // bits above 32 are dropped
      {1e19, 0, 2, 2, 0, 0},                            // beyond the signed 64-bit range: all ones
      {-1e19, 0, 0, 0, 0, 0},                           // beyond it below: zero
  };
  for (const Case& c : cases) {
    auto values = pack(SongSpec{});
    // Value 16 holds steps 0 to 15 and value 17 steps 16 to 31, two bits a step from the lowest
    // up. Step 15 thus sits at bits 30 and 31, so 2^30 gives it level 1 and 2^31 level 2.
    values[16] = c.low;
    values[17] = c.high;
    const Song song = read_ok(values);
    const auto& steps = song.transport.source.steps[0];
    EXPECT_EQ(steps[0], c.step0) << c.low;
    EXPECT_EQ(steps[15], c.step15) << c.low;
    EXPECT_EQ(steps[16], c.step16) << c.high;
    EXPECT_EQ(steps[31], c.step31) << c.high;
  }
}

TEST(Packet, MapRowsAreClassifiedAsBarRowsOrTempoPoints) {
  // A row with 0 beats is a tempo point only if its whole part is below 32 and its fraction below
  // 1e9. Otherwise it is a bar row, and its 0 beats are raised to 1.
  const Song song = read_ok(pack(SongSpec{.map = {
                                              {2, 900, 0, 3, 250000000},   // tempo point
                                              {2, 900, 0, 32, 250000000},  // whole 32: bar row
                                              {1, 5000, 40, 0, -2147483648.0},
                                              {3, 600, 0, 31, 1e9},  // fraction 1e9: bar row
                                          }}));
  const auto& map = song.transport.map;
  ASSERT_EQ(song.transport.map_count, 4u);
  EXPECT_TRUE(map[0].is_tempo_point());
  EXPECT_EQ(map[0].den_or_whole, 3u);
  EXPECT_EQ(map[0].mask_or_fraction, 250000000u);
  EXPECT_FALSE(map[1].is_tempo_point());
  EXPECT_EQ(map[1].beats, 1u);
  EXPECT_EQ(map[1].den_or_whole, 32u);
  // As a bar row, its values are clamped: tempo 5000 to 4000, beats 40 to 32 and denominator 0 to
  // 1.
  EXPECT_EQ(map[2].bpm10, 4000u);
  EXPECT_EQ(map[2].beats, 32u);
  EXPECT_EQ(map[2].den_or_whole, 1u);
  EXPECT_EQ(map[2].mask_or_fraction, 0x80000000u);  // the interface's negative 32-bit mask
  EXPECT_FALSE(map[3].is_tempo_point());
  EXPECT_EQ(map[3].beats, 1u);
}

TEST(Packet, EverySongStartsFromTheDefaults) {
  Song song;
  ASSERT_TRUE(
      read(pack(SongSpec{.rows = {{1, 1, {1}}, {2, 1, {2, 2}}, {3, 0.5, {1, 1, 1}}}}), song));
  // The same Song is read into again on purpose: rows 1 and 2 filled by the first packet must not
  // survive a packet that has only row 0.
  ASSERT_TRUE(read(pack(SongSpec{}), song));
  for (size_t row = 1; row < kRows; ++row) {
    EXPECT_EQ(song.transport.source.sounds[row], 0u);
    EXPECT_EQ(song.transport.source.gains[row], 1.0f);
    for (uint8_t level : song.transport.source.steps[row]) EXPECT_EQ(level, 0);
  }
}

}  // namespace
}  // namespace veltano
