// Argument checks of the six entry points and the drain layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rendered_stream.h"
#include "song_packet.h"
#include "veltano/engine.h"
#include "veltano/native_bank.h"

namespace veltano {
namespace {

using testing::pack;
using testing::RenderedStream;
using testing::SongSpec;

// Gives each test its own bytes to alter, leaving the native bank unchanged.
std::vector<uint8_t> bank_copy() {
  const auto bank = native_bank();
  return {bank.begin(), bank.end()};
}

// The index counts floats, not bytes. Copying the bytes avoids reading the byte buffer through a
// float pointer.
void set_sample(std::vector<uint8_t>& bank, size_t index, float value) {
  std::memcpy(bank.data() + index * sizeof(float), &value, sizeof(float));
}

bool creates(const std::vector<double>& values, const std::vector<uint8_t>& bank) {
  OwnedStream stream(veltano_new(values.data(), values.size(), bank.data(), bank.size(), 0));
  return stream != nullptr;
}

TEST(EntryPoints, NewChecksPacketAndBank) {
  const auto song = pack(SongSpec{});
  const auto bank = bank_copy();
  EXPECT_TRUE(creates(song, bank));

  auto short_bank = bank;
  // Four bytes less is one float short, so the size has to match to the sample.
  short_bank.resize(VELTANO_BANK_BYTES - 4);
  EXPECT_FALSE(creates(song, short_bank));
  for (const auto& [value, accepted] : std::vector<std::pair<float, bool>>{{1.01f, true},
                                                                           {-1.01f, true},
                                                                           {1.02f, false},
                                                                           {std::nanf(""), false},
                                                                           {INFINITY, false}}) {
    auto changed = bank;
    // Sample 17 of slot 50 lies behind all the built-in sounds, so the check has to reach the own
    // click's slot as well. The accepted peak ends somewhere between 1.01 and 1.02, on either side
    // of zero.
    set_sample(changed, 50 * 8192 + 17, value);
    EXPECT_EQ(creates(song, changed), accepted) << value;
  }

  auto leftover = song;
  leftover.push_back(0);
  EXPECT_FALSE(creates(leftover, bank));
  auto infinite = song;
  infinite[1] = INFINITY;
  EXPECT_FALSE(creates(infinite, bank));
  EXPECT_FALSE(veltano_new(nullptr, 23, bank.data(), bank.size(), 0));
  EXPECT_FALSE(veltano_new(song.data(), song.size(), nullptr, bank.size(), 0));

  std::vector<double> setlist;
  for (int s = 0; s < 128; ++s) setlist.insert(setlist.end(), song.begin(), song.end());
  EXPECT_TRUE(creates(setlist, bank));
  setlist.insert(setlist.end(), song.begin(), song.end());
  EXPECT_FALSE(creates(setlist, bank));  // a 129th song
}

TEST(EntryPoints, NewTakesTheLargestSetlistTheFormatAllows) {
  // 128 songs of 16 rows and 256 map rows: 209 152 values.
  SongSpec big{.rows = std::vector<testing::RowSpec>(16, {0, 1, {1}})};
  for (int j = 0; j < 256; ++j) big.map.push_back({static_cast<double>(j), 1200, 4, 4, 0});
  const auto song = pack(big);
  std::vector<double> values;
  for (int s = 0; s < 128; ++s) values.insert(values.end(), song.begin(), song.end());
  // 209152 / 128 is 1634 values for each song.
  ASSERT_EQ(values.size(), 209152u);
  const auto bank = bank_copy();
  EXPECT_TRUE(creates(values, bank));
  EXPECT_FALSE(creates(std::vector<double>(song.begin(), song.begin() + 22), bank));
}

TEST(EntryPoints, ChangeJumpAndVolumeRefuseWhatTheyCannotApply) {
  // The two streams separate the rules: change and volume work on a stream with a single song and
  // are refused on a setlist, while jump takes any existing index on both.
  RenderedStream one(pack(SongSpec{}));
  RenderedStream three(pack({SongSpec{}, SongSpec{}, SongSpec{}}));
  const auto song = pack(SongSpec{.bpm10 = 900});
  const auto two_songs = pack({SongSpec{}, SongSpec{}});
  auto bad_sound = song;
  bad_sound[14] = 50;

  EXPECT_TRUE(veltano_change(one.get(), song.data(), song.size()));
  EXPECT_FALSE(veltano_change(one.get(), two_songs.data(), two_songs.size()));
  EXPECT_FALSE(veltano_change(one.get(), bad_sound.data(), bad_sound.size()));
  EXPECT_FALSE(veltano_change(one.get(), song.data(), 22));
  EXPECT_FALSE(veltano_change(three.get(), song.data(), song.size()));
  EXPECT_FALSE(veltano_change(nullptr, song.data(), song.size()));

  EXPECT_TRUE(veltano_jump(three.get(), 2));
  EXPECT_FALSE(veltano_jump(three.get(), 3));
  EXPECT_FALSE(veltano_jump(one.get(), 1));
  EXPECT_TRUE(veltano_jump(one.get(), 0));
  EXPECT_FALSE(veltano_jump(nullptr, 0));

  // A volume below zero is accepted; what gets refused is the kind of stream or a null one.
  EXPECT_TRUE(veltano_volume(one.get(), -2));
  EXPECT_FALSE(veltano_volume(three.get(), 0.5f));
  EXPECT_FALSE(veltano_volume(nullptr, 0.5f));

  // Filled with ones, so that a render call on a null stream can be seen to leave the output
  // untouched.
  float out[4] = {1, 1, 1, 1};
  veltano_render(nullptr, out, 4);
  EXPECT_EQ(out[0], 1.0f);
}

TEST(EntryPoints, RefusedChangeLeavesThePlayingSongAlone) {
  RenderedStream stream(pack(SongSpec{}));
  RenderedStream reference(pack(SongSpec{}));
  // The row differs from the playing song and only the extra value makes the packet bad. Had any
  // of it been applied before the refusal, the two renderings would differ.
  auto bad = pack(SongSpec{.rows = {{30, 1, {1, 1, 1, 1}}}});
  bad.push_back(1);  // a value left over
  EXPECT_FALSE(veltano_change(stream.get(), bad.data(), bad.size()));
  EXPECT_EQ(stream.render(100000), reference.render(100000));
}

TEST(EntryPoints, DrainLayoutAndRefusals) {
  // A beat at 400 BPM is 7200 frames at 48 kHz, and a sixteenth of it is 450. Rendering 16400 *
  // 450 frames therefore gives 16400 steps with no drain in between.
  RenderedStream stream(pack(SongSpec{.bpm10 = 4000, .unit_factor = 0.0625}));
  stream.render(16400 * 450);

  // Large enough for the refused request of 16385 events, and filled with -7 so that unwritten
  // places show.
  std::vector<double> buffer(4 + 6 * 16385, -7);
  EXPECT_EQ(veltano_drain(stream.get(), buffer.data(), 16385), 0u);
  EXPECT_EQ(buffer[0], -7);  // nothing written
  EXPECT_EQ(veltano_drain(nullptr, buffer.data(), 1), 0u);
  EXPECT_EQ(veltano_drain(stream.get(), nullptr, 1), 0u);

  // A drain of zero events still writes the four header values, the first being the rendered time:
  // 7380000 / 48000 = 153.75 s.
  EXPECT_EQ(veltano_drain(stream.get(), buffer.data(), 0), 0u);
  EXPECT_EQ(buffer[0], 16400 * 450 / 48000.0);
  EXPECT_EQ(buffer[1], 0.0);
  EXPECT_EQ(buffer[2], 0.0);  // the dropped count waits for a real drain
  EXPECT_EQ(buffer[3], 0.0);

  // Of the 16400 steps 17 were dropped, which leaves 16383. The first two are still steps 0 and 1,
  // so it is the newest events that are lost when the queue is full.
  ASSERT_EQ(veltano_drain(stream.get(), buffer.data(), 2), 2u);
  EXPECT_EQ(buffer[2], 17.0);
  EXPECT_EQ(buffer[3], 2.0);
  const double first[] = {1, 0, 0, 0, 450 / 48000.0, 400};
  const double second[] = {1, 450 / 48000.0, 0, 1, 450 / 48000.0, 400};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(buffer[4 + i], first[i]) << i;
    EXPECT_EQ(buffer[10 + i], second[i]) << i;
  }
  // Index 16 is 4 + 6 * 2, the first place after two events.
  EXPECT_EQ(buffer[16], -7);  // only n events are written
}

}  // namespace
}  // namespace veltano
