// Setlists, time limits, live changes, jumps and volume: the stream around the transport.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "rendered_stream.h"
#include "song_packet.h"

namespace veltano {
namespace {

using testing::Click;
using testing::DrainedEvent;
using testing::pack;
using testing::RenderedStream;
using testing::SongSpec;

// The first song is two bars of four 24000-frame steps, so it ends at 192000, where its third bar
// would have begun. The expected events are 8 steps, one song change (kind 5, whose bar field
// holds the song's index), 4 steps at 60 bpm and one end event (kind 2) at 192000 + 4 * 48000 =
// 384000.
TEST(Stream, NextSongStartsOnTheFrameWhereTheEndBarWouldBegin) {
  RenderedStream stream(
      pack({SongSpec{.end = 2}, SongSpec{.bpm10 = 600, .rows = {{10, 1, {1}}}, .end = 1}}));
  ASSERT_TRUE(stream);
  const auto audio = stream.render(400000);
  const auto drained = stream.drain();
  const auto& events = drained.events;
  ASSERT_EQ(events.size(), 8u + 1 + 4 + 1);
  EXPECT_EQ(events[8].kind, 5);
  EXPECT_EQ(events[8].bar, 1);
  EXPECT_EQ(events[8].frame(), 192000);
  EXPECT_EQ(events[9].kind, 1);
  EXPECT_EQ(events[9].frame(), 192000);
  EXPECT_EQ(events[9].bar, 0);
  EXPECT_EQ(events[9].bpm, 60);
  EXPECT_EQ(events.back().kind, 2);
  EXPECT_EQ(events.back().frame(), 192000 + 4 * 48000);
  EXPECT_TRUE(drained.done);

  std::vector<Click> clicks;
  for (int64_t s = 0; s < 8; ++s)
    clicks.push_back({s * 24000, s % 4 ? 0u : 2u, s % 4 ? 0.55 : 0.96});
  // The second song's row names a level for step 0 alone, so its other three steps report events
  // but add no click to the mix.
  clicks.push_back({192000, 10, 0.55});
  const auto expected = testing::expected_output(clicks, 400000);
  EXPECT_EQ(testing::first_difference(audio, expected), "");
}

// Every step of a long run lands on the frame nearest to its exact time, whether the bars come
// from one song or from a setlist of one-bar songs: no song boundary may round the time away.
TEST(Stream, LongRunsKeepTheBarArithmetic) {
  struct Case {
    const char* what;
    SongSpec song;
    size_t songs;
    size_t frames;
    int64_t steps;
  };
  // In the hour case, step 17460 would start exactly at frame 172800000, the first frame not
  // rendered, so the count stops at 17460 steps. In the setlist case a bar lasts 79175.26 frames:
  // the third song must start at 158350.52, rounded to 158351, while a start carried over from a
  // rounded bar would give 2 * 79175 = 158350.
  const Case cases[] = {
      {"an hour of 7/8 at 145.5 bpm", {.bpm10 = 1455, .steps_per_bar = 7, .unit_factor = 0.5}, 1, 3600 * 48000,
       3600 * 1455 / 600 * 2},
      {"20 one-bar songs at 145.5 bpm", {.bpm10 = 1455, .end = 1}, 20, 20 * 4 * 19794 + 48000, 20 * 4},
  };
  for (const Case& c : cases) {
    std::vector<double> packet;
    for (size_t k = 0; k < c.songs; ++k) {
      const auto song = pack(c.song);
      packet.insert(packet.end(), song.begin(), song.end());
    }
    RenderedStream stream(packet);
    ASSERT_TRUE(stream) << c.what;
    // The exact step length is kept as a double and rounded only after multiplying by j, so the
    // reference itself gathers no rounding error.
    const double step = 48000 * 600 * c.song.unit_factor / c.song.bpm10;
    const auto per_bar = static_cast<int64_t>(c.song.steps_per_bar);
    int64_t j = 0;
    for (const DrainedEvent& e : stream.events_over(c.frames)) {
      if (e.kind != 1) continue;
      ASSERT_EQ(e.frame(), std::llround(j * step)) << c.what << ", step " << j;
      ASSERT_EQ(e.beat, j % per_bar) << c.what;
      // Bar numbers start again with each song, so only the single-song case can derive them from
      // the running step count.
      if (c.songs == 1) {
        ASSERT_EQ(e.bar, j / per_bar) << c.what;
      }
      ++j;
    }
    EXPECT_EQ(j, c.steps) << c.what;
  }
}

// The audio thread renders while the control thread drains: whatever a drain hands out has
// happened by the position it reports with it.
TEST(Stream, DrainedEventsNeverLieAheadOfTheDrainedPosition) {
  RenderedStream stream(pack(SongSpec{.bpm10 = 4000, .unit_factor = 0.0625}));
  std::atomic<bool> rendering{true};
  std::thread audio([&] {
    std::vector<float> out(128);
    for (int piece = 0; piece < 50000; ++piece) veltano_render(stream.get(), out.data(), out.size());
    rendering = false;
  });
  // Failures are counted and checked after the join. An ASSERT inside the loop would leave the
  // function with the thread still joinable, and the std::thread destructor would then terminate
  // the whole test program.
  size_t events = 0, ahead = 0;
  while (rendering) {
    const auto drained = stream.drain();
    for (const DrainedEvent& e : drained.events) ahead += e.time > drained.seconds;
    events += drained.events.size();
  }
  audio.join();
  // The pieces add up to 6400000 frames, about 14222 steps. The bound is lower because the loop
  // may stop before draining what the last pieces produced.
  EXPECT_GT(events, 12000u);  // 50 000 pieces of 128 frames, a step every 450
  EXPECT_EQ(ahead, 0u);
}

// The count-in bar takes 96000 frames and the limit of one second adds 48000, so the stream ends
// at 144000, which is 3.0 seconds. The reported position stays there although 200000 frames are
// rendered. Step 2 of bar 0 would fall on that very frame and must not sound, while step 1 at
// 120000 still does.
TEST(Stream, TimeLimitCountsFromBarZero) {
  RenderedStream stream(pack(SongSpec{.count = 1}), 1);
  const auto audio = stream.render(200000);
  const auto drained = stream.drain();
  ASSERT_FALSE(drained.events.empty());
  EXPECT_EQ(drained.events.back().kind, 2);
  EXPECT_EQ(drained.events.back().frame(), 96000 + 48000);
  EXPECT_EQ(drained.seconds, 3.0);
  EXPECT_TRUE(drained.done);
  for (size_t f = 144000; f < audio.size(); ++f) ASSERT_EQ(audio[f], 0.0f) << f;
  EXPECT_NE(audio[120001], 0.0f);

  // A finished stream stays silent and reports nothing more.
  const auto later = stream.render(4096);
  EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](float s) { return s == 0; }));
  EXPECT_TRUE(stream.drain().events.empty());
}

// A time limit reached inside a setlist ends the stream there: the next song never starts, also
// when the limit falls on the frame where the first song ends (one 4/4 bar at 120 bpm: 96000).
TEST(Stream, TimeLimitInsideASetlistEndsItWithoutTheNextSong) {
  for (const uint32_t seconds : {1u, 2u}) {
    RenderedStream stream(pack({SongSpec{.end = 1}, SongSpec{.rows = {{10, 1, {1}}}}}), seconds);
    const auto audio = stream.render(300000);
    const auto drained = stream.drain();
    ASSERT_FALSE(drained.events.empty());
    for (const DrainedEvent& event : drained.events) EXPECT_NE(event.kind, 5) << seconds;
    EXPECT_EQ(drained.events.back().kind, 2) << seconds;
    EXPECT_EQ(drained.events.back().frame(), seconds * 48000) << seconds;
    EXPECT_TRUE(drained.done);
    for (size_t f = seconds * 48000; f < audio.size(); ++f)
      ASSERT_EQ(audio[f], 0.0f) << seconds << " " << f;
  }
}

// The second render begins at clock frame 12000, so the next step, at 24000, is frame 12000 of the
// new audio. Both changes arrive before that step, and only sound 40 of the later one may be
// heard. Negative frames in the click list stand for clicks started before this render.
TEST(Stream, LiveChangeTakesEffectAtTheNextStepAndOnlyTheNewestCounts) {
  RenderedStream stream(pack(SongSpec{}));
  stream.render(12000);
  const auto skipped = pack(SongSpec{.rows = {{20, 1, {1, 1, 1, 1}}}});
  const auto kept = pack(SongSpec{.rows = {{40, 1, {1, 1, 1, 1}}}});
  ASSERT_TRUE(veltano_change(stream.get(), skipped.data(), skipped.size()));
  ASSERT_TRUE(veltano_change(stream.get(), kept.data(), kept.size()));
  const auto audio = stream.render(60000);
  const auto expected =
      testing::expected_output({{-12000, 2, 0.96}, {12000, 40, 0.55}, {36000, 40, 0.55}}, 60000);
  EXPECT_EQ(testing::first_difference(audio, expected), "");
  for (const auto& e : stream.drain().events) EXPECT_NE(e.kind, 5);  // same song, same run
}

// Step 2 runs from 48000 to 72000 and does not exist in the new two-step bar. It still keeps its
// full length, and then bar 1 starts at step 0 instead of the old step 3.
TEST(Stream, LiveChangeThatShortensTheBarStartsTheNextBar) {
  RenderedStream stream(pack(SongSpec{}));
  stream.render(60000);  // inside step 2
  const auto shorter = pack(SongSpec{.steps_per_bar = 2, .rows = {{0, 1, {2, 1}}}});
  ASSERT_TRUE(veltano_change(stream.get(), shorter.data(), shorter.size()));
  stream.render(30000);
  const auto events = stream.drain().events;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].frame(), 72000);
  EXPECT_EQ(events[3].bar, 1);
  EXPECT_EQ(events[3].beat, 0);
}

// A jump does not wait for the running step, which would have lasted until 48000. The chosen song
// starts afresh with its own count-in, hence bar -1, and its steps fall on 30000 and 54000. Index
// 3 is refused because the three songs are numbered 0 to 2.
TEST(Stream, JumpRestartsTheChosenSong) {
  RenderedStream stream(
      pack({SongSpec{}, SongSpec{.end = 1}, SongSpec{.count = 1, .rows = {{15, 1, {1}}}}}));
  stream.render(30000);
  EXPECT_FALSE(veltano_jump(stream.get(), 3));
  EXPECT_TRUE(veltano_jump(stream.get(), 2));
  stream.render(30000);
  const auto events = stream.drain().events;
  ASSERT_EQ(events.size(), 2u + 1 + 2);
  EXPECT_EQ(events[2].kind, 5);
  EXPECT_EQ(events[2].bar, 2);
  EXPECT_EQ(events[2].frame(), 30000);  // the clock when the render call began
  EXPECT_EQ(events[3].frame(), 30000);
  EXPECT_EQ(events[3].bar, -1);
}

TEST(Stream, VolumeIsClampedAndApproachedSmoothly) {
  RenderedStream stream(pack(SongSpec{.rows = {{0, 1, {1, 0, 0, 0}}}}));
  EXPECT_FALSE(veltano_volume(stream.get(), std::nanf("")));
  EXPECT_FALSE(veltano_volume(stream.get(), INFINITY));
  EXPECT_TRUE(veltano_volume(stream.get(), 1.5f));  // already at 1: nothing to smooth
  auto audio = stream.render(100);
  // This is the click at full gain, long enough to cover both renders: the first 100 frames are
  // compared as they are, the next 2000 serve as input to the gain curve below.
  auto plain = testing::expected_output({{0, 0, 0.55}}, 8192);
  EXPECT_EQ(testing::first_difference(audio, std::span(plain).first(100)), "");

  ASSERT_TRUE(veltano_volume(stream.get(), 0.25f));
  audio = stream.render(2000);
  // The reference repeats the smoothing once per sample, updating the gain before it is applied.
  // The first sample is therefore already scaled by 1 - 0.75 * 0.00692 = 0.9948.
  float gain = 1;
  for (size_t f = 0; f < audio.size(); ++f) {
    gain += (0.25f - gain) * 0.00692f;
    if (std::fabs(0.25f - gain) < 1e-6f) gain = 0.25f;
    ASSERT_NEAR(audio[f], plain[100 + f] * gain, 1e-6) << f;
  }

  // A live volume is accepted for a single song only; a stream of two songs refuses it even when
  // the value is in range.
  RenderedStream setlist(pack({SongSpec{}, SongSpec{}}));
  EXPECT_FALSE(veltano_volume(setlist.get(), 0.5f));
}

TEST(Stream, SongLevelsApplyAtOnceAcrossASetlist) {
  RenderedStream stream(
      pack({SongSpec{.level = 0.5, .end = 1}, SongSpec{.level = 0.25, .rows = {{0, 1, {1}}}}}));
  const auto audio = stream.render(100000);
  // Each song gets its own reference mix, joined at frame 96000. The first sample of the second
  // song must already have gain 0.25, since a glide from 0.5 would show up as a difference there.
  auto first = testing::expected_output(
      {{0, 2, 0.96}, {24000, 0, 0.55}, {48000, 0, 0.55}, {72000, 0, 0.55}}, 96000, 0.5f);
  auto second = testing::expected_output({{0, 0, 0.55}}, 4000, 0.25f);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(testing::first_difference(audio, first), "");
}

TEST(Stream, FullRingKeepsTheOldestEventsAndCountsTheRestOnce) {
  // 400 bpm in 64ths: a step every 450 frames.
  RenderedStream stream(pack(SongSpec{.bpm10 = 4000, .unit_factor = 0.0625}));
  // The ring holds 16383 events, and 117 more steps are rendered before anyone drains. The newest
  // events are the ones lost, so the last one kept is step 16382, and a second drain must not
  // report the same loss again.
  const size_t steps = 16383 + 117;
  stream.render(steps * 450);
  const auto first = stream.drain();
  ASSERT_EQ(first.events.size(), 16383u);
  EXPECT_EQ(first.dropped, 117);
  EXPECT_EQ(first.events.front().frame(), 0);
  EXPECT_EQ(first.events.back().frame(), 16382 * 450);
  const auto second = stream.drain();
  EXPECT_EQ(second.dropped, 0);
  EXPECT_TRUE(second.events.empty());
}

}  // namespace
}  // namespace veltano
