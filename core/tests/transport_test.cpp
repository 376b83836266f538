// What the click sounds like and when: rendered through the stream and compared sample for
// sample with a reference mix of the clicks that must start at each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "expected_output.h"
#include "lib/transport.h"
#include "rendered_stream.h"
#include "song_packet.h"

namespace veltano {
namespace {

using testing::Click;
using testing::DrainedEvent;
using testing::MapSpec;
using testing::pack;
using testing::RenderedStream;
using testing::SongSpec;

// These are the mix gains for a row gain of 1: accented step, normal step, subdivision and cross
// click. A row gain multiplies them, so an accent in a row of gain 0.5 sounds at 0.48.
constexpr double kAccent = 0.96, kNormal = 0.55, kSub = 0.27, kPoly = 0.48;

// Clicks of a plain 4-step bar [2, 1, 1, 1] on sound 0 at 120 bpm, from a frame on.
std::vector<Click> plain_bars(int64_t from, int bars, int64_t step = 24000) {
  std::vector<Click> clicks;
  for (int k = 0; k < 4 * bars; ++k) {
    clicks.push_back({from + k * step, k % 4 == 0 ? 2u : 0u, k % 4 == 0 ? kAccent : kNormal});
  }
  return clicks;
}

// Appends without sorting. The reference mix takes clicks in any order, as the swung polyrhythm
// list below also relies on.
std::vector<Click> operator+(std::vector<Click> a, const std::vector<Click>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One song, the complete list of clicks it must produce, and how many frames to render. A click
// missing from the list fails the case just as a wrong one does, because the whole output is
// compared.
struct SoundCase {
  const char* what;
  SongSpec song;
  std::vector<Click> clicks;
  size_t frames;
};

TEST(Transport, ClicksStartOnTheirExactFrames) {
  std::vector<Click> swing_2, div_3, poly, count_in;
  for (int64_t s = 0; s < 4; ++s) {
    swing_2.push_back({s * 24000, s == 0 ? 2u : 0u, s == 0 ? kAccent : kNormal});
    swing_2.push_back({s * 24000 + 15840, 0, kSub});  // 0.66 of the step, not 0.5
    div_3.push_back({s * 24000, s == 0 ? 2u : 0u, s == 0 ? kAccent : kNormal});
    div_3.push_back({s * 24000 + 8000, 0, kSub});
    div_3.push_back({s * 24000 + 16000, 0, kSub});
    // Count-in clicks have levels of their own and stay on sound 0 even for the downbeat, which a
    // pattern accent would move to sound 2.
    count_in.push_back({s * 24000, 0, s == 0 ? 0.88 : 0.5});
  }
  // Two steps last 48000 frames, and three even cross clicks in them are 16000 apart: 0, 16000 and
  // 32000, then again from 48000. Together the two cycles fill one bar.
  for (int64_t cycle = 0; cycle < 2; ++cycle) {  // 3 cross clicks in every 2 steps
    for (int64_t j = 0; j < 3; ++j) poly.push_back({cycle * 48000 + j * 16000, 28, kPoly});
  }
  std::vector<Click> gap_4;
  // With a gap of 4 the fourth bar, frames 288000 up to 384000, is silent. Bar 4 is included to
  // show that sound returns after it.
  for (const Click& click : plain_bars(0, 5)) {
    if (click.frame < 3 * 96000 || click.frame >= 4 * 96000) gap_4.push_back(click);
  }
  // Feature pairs that share the step state: swing moves only the subdivision, never a cross
  // click; a silent bar silences its cross clicks too.
  std::vector<Click> swung_poly = poly, gap_poly;
  for (int64_t s = 0; s < 4; ++s) {
    swung_poly.push_back({s * 24000, 0, kNormal});
    swung_poly.push_back({s * 24000 + 15840, 0, kSub});
  }
  // With a gap of 2, bar 0 sounds, bar 1 rests and bar 2 sounds again. The one-bar list of cross
  // clicks is therefore used twice, the second time 192000 frames later, and the row's own clicks
  // are steps 0 to 3 and 8 to 11.
  for (const Click& click : poly) {
    if (click.frame < 96000) gap_poly.push_back(click);
    gap_poly.push_back({click.frame + 2 * 96000, 28, kPoly});
  }
  for (int64_t s : {0, 1, 2, 3, 8, 9, 10, 11}) gap_poly.push_back({s * 24000, 0, kNormal});
  // A map plays from bar 0 only: the count-in keeps the pattern's tempo and meter.
  std::vector<Click> mapped_count_in(count_in);
  // A quarter at 90 bpm lasts 32000 frames, so an eighth lasts 16000. The bar has three steps,
  // which makes the fourth one, at 144000, an accented downbeat again.
  for (int64_t s = 0; s < 4; ++s) mapped_count_in.push_back({96000 + s * 16000, s % 3 == 0 ? 2u : 0u, s % 3 == 0 ? kAccent : kNormal});

  // An accent plays the sound two places further on in its family of five and wraps inside it: 0
  // gives 2, 3 gives 0, 9 gives 6 and 14 gives 11. In the last case, step 2 runs 12000 frames at
  // 120 bpm and its other half 24000 frames at 60, so step 3 starts at 48000 + 36000 = 84000.
  const SoundCase cases[] = {
      {"120 bpm, accent on the downbeat", SongSpec{}, plain_bars(0, 2), 2 * 96000},
      {"row gain scales both levels",
       SongSpec{.rows = {{0, 0.5, {2, 1, 1, 1}}}},
       {{0, 2, kAccent * 0.5}, {24000, 0, kNormal * 0.5}},
       30000},
      {"accent variants wrap within the family",
       SongSpec{.rows = {{3, 1, {2, 1}}, {9, 1, {2}}, {14, 0.8, {0, 2}}}},
       {{0, 0, kAccent}, {0, 6, kAccent}, {24000, 3, kNormal}, {24000, 11, kAccent * 0.8}},
       40000},
      {"swing moves the off-beat of div 2", SongSpec{.div = 2, .swing = 66}, swing_2, 96000},
      {"swing does nothing for div 3", SongSpec{.div = 3, .swing = 66}, div_3, 96000},
      {"count-in uses slot 0, then the pattern", SongSpec{.div = 2, .count = 1},
       count_in + std::vector<Click>{{96000, 2, kAccent}, {108000, 0, kSub}}, 110000},
      {"polyrhythm 3:2", SongSpec{.poly_a = 3, .poly_b = 2, .rows = {{0, 0, {1, 1, 1, 1}}}}, poly,
       96000},
      {"polyrhythm is silent in the count-in",
       SongSpec{.count = 1, .poly_a = 3, .poly_b = 2, .rows = {{0, 0, {1, 1, 1, 1}}}},
       {{0, 0, 0.88},
        {24000, 0, 0.5},
        {48000, 0, 0.5},
        {72000, 0, 0.5},
        {96000, 28, kPoly},
        {112000, 28, kPoly}},
       120000},
      {"every 4th bar is silent with gap 4", SongSpec{.gap = 4}, gap_4, 5 * 96000},
      {"swing leaves the cross clicks of 3:2 in place",
       SongSpec{.div = 2, .swing = 66, .poly_a = 3, .poly_b = 2, .rows = {{0, 1, {1, 1, 1, 1}}}}, swung_poly,
       96000},
      {"a silent bar of gap 2 has no cross clicks",
       SongSpec{.poly_a = 3, .poly_b = 2, .gap = 2, .rows = {{0, 1, {1, 1, 1, 1}}}},
       gap_poly, 3 * 96000},
      {"a map of 3/8 at 90 starts after a count-in at the pattern's 4/4 at 120",
       SongSpec{.count = 1, .map = {{0, 900, 3, 8, 0}}}, mapped_count_in, 96000 + 4 * 16000},
      {"a tempo point halfway through step 2 halves the tempo",
       SongSpec{.map = {{0, 1200, 4, 4, 0}, {0, 600, 0, 2, 500000000}}},
       {{0, 2, kAccent},
        {24000, 0, kNormal},
        {48000, 0, kNormal},
        {84000, 0, kNormal},
        {132000, 2, kAccent},
        {180000, 0, kNormal}},
       200000},
  };
  // Each case gets a fresh stream, so no voice or tempo carries over. An empty difference means
  // the outputs match, and a failure names the case.
  for (const SoundCase& c : cases) {
    RenderedStream stream(pack(c.song));
    ASSERT_TRUE(stream) << c.what;
    const auto actual = stream.render(c.frames);
    const auto expected = testing::expected_output(c.clicks, c.frames);
    EXPECT_EQ(testing::first_difference(actual, expected), "") << c.what;
  }
}

// Keeps the order of the events and drops all kinds but 1, so that an index into the result is a
// step number.
std::vector<DrainedEvent> steps_of(const std::vector<DrainedEvent>& events) {
  std::vector<DrainedEvent> steps;
  std::copy_if(events.begin(), events.end(), std::back_inserter(steps),
               [](const DrainedEvent& e) { return e.kind == 1; });
  return steps;
}

TEST(Transport, StepEventsCarryTimeBarStepSpanAndTempo) {
  RenderedStream stream(pack(SongSpec{.count = 1}));
  const auto events = stream.events_over(3 * 96000);
  ASSERT_EQ(events.size(), 12u);
  // The count-in is bar -1, so events 0 to 3 belong to it and event 4 opens bar 0. The cast comes
  // before the subtraction because k is unsigned and 0 - 1 would wrap. Multiples of 0.5 are exact
  // in a double, so the times can be compared for equality.
  for (size_t k = 0; k < events.size(); ++k) {
    EXPECT_EQ(events[k].kind, 1);
    EXPECT_EQ(events[k].time, 0.5 * k);
    EXPECT_EQ(events[k].bar, static_cast<int>(k / 4) - 1);
    EXPECT_EQ(events[k].beat, static_cast<int>(k % 4));
    EXPECT_EQ(events[k].span, 0.5);
    EXPECT_EQ(events[k].bpm, 120);
  }
}

TEST(Transport, TempoPointSpanCoversTheWholeStep) {
  // In a map row a step count of 0 marks a tempo point; its last two numbers are then the step and
  // the position inside it in billionths. Here step 2 spends 0.25 s at 120 bpm and 0.5 s at 60, a
  // span of 0.75 s.
  RenderedStream stream(pack(SongSpec{.map = {{0, 1200, 4, 4, 0}, {0, 600, 0, 2, 500000000}}}));
  const auto events = stream.events_over(200000);
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[2].frame(), 48000);
  EXPECT_EQ(events[2].span, 36000 / 48000.0);
  EXPECT_EQ(events[2].bpm, 120);  // the tempo at the step's start
  EXPECT_EQ(events[3].bpm, 60);
  EXPECT_EQ(events[4].frame(), 132000);
  EXPECT_EQ(events[4].bpm, 60);  // after its first bar a row keeps its last change
}

TEST(Transport, TempoPointInTheLastStepCarriesIntoTheNextBars) {
  // The point bends step 3, the last of bar 0: it starts at 72000 and lasts 12000 + 24000 frames,
  // so bar 1 begins at 108000. The tempo of 60 must survive the bar line, which puts the next step
  // 48000 frames later.
  RenderedStream stream(pack(SongSpec{.map = {{0, 1200, 4, 4, 0}, {0, 600, 0, 3, 500000000}}}));
  const auto events = stream.events_over(300000);
  ASSERT_GE(events.size(), 6u);
  EXPECT_EQ(events[3].span, 36000 / 48000.0);
  EXPECT_EQ(events[4].frame(), 108000);
  EXPECT_EQ(events[4].bpm, 60);
  EXPECT_EQ(events[5].frame(), 156000);

  // A live change reloads the map mid-song and must agree.
  RenderedStream changed(pack(SongSpec{.map = {{0, 1200, 4, 4, 0}, {0, 600, 0, 3, 500000000}}}));
  // Frame 120000 lies inside the first step of bar 1, after the tempo point has passed. Reloading
  // the map here must bring back 60 bpm, not the 120 that the bar row starts with, or the steps at
  // 156000 and 204000 would move.
  changed.render(120000);
  const auto same = pack(SongSpec{.map = {{0, 1200, 4, 4, 0}, {0, 600, 0, 3, 500000000}}});
  ASSERT_TRUE(veltano_change(changed.get(), same.data(), same.size()));
  changed.render(100000);
  const auto after = changed.drain().events;
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[5].frame(), 156000);
  EXPECT_EQ(after[5].bpm, 60);
  EXPECT_EQ(after[6].frame(), 204000);
}

TEST(Transport, MapRowsChangeMeterTempoAndAccents) {
  // Bar 0: 3/4 at 120; bar 1 on: 2 steps of an eighth at 90 with step 1 accented.
  RenderedStream stream(pack(SongSpec{.map = {{0, 1200, 3, 4, 0}, {1, 900, 2, 8, 0b10}}}));
  const auto events = steps_of(stream.events_over(4 * 48000));
  ASSERT_GE(events.size(), 7u);
  const int64_t eighth_at_90 = 16000;  // 4 / 8 of a quarter at 90 bpm
  // Three steps of 24000 fill bar 0, so bar 1 starts at 72000 and bar 2 at 104000, two eighths
  // later.
  const int64_t frames[] = {0, 24000, 48000, 72000, 72000 + eighth_at_90, 72000 + 2 * eighth_at_90};
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(events[k].frame(), frames[k]) << k;
  EXPECT_EQ(events[3].bar, 1);
  EXPECT_EQ(events[5].bar, 2);
  EXPECT_EQ(events[4].bpm, 90);

  // Bit s of the last number accents step s. The value 0b10 names step 1 only, yet the downbeat is
  // accented too, so both clicks use the accent sound.
  const auto audio = RenderedStream(pack(SongSpec{.map = {{0, 1200, 2, 4, 0b10}}})).render(30000);
  EXPECT_EQ(testing::first_difference(
                audio, testing::expected_output({{0, 2, kAccent}, {24000, 2, kAccent}}, 30000)),
            "");
}

TEST(Transport, SpeedTrainerStopsAtItsLimitInBothDirections) {
  struct Case {
    double ramp10, limit10;
    std::vector<double> bar_tempi;
  };
  // Tempi are given in tenths of a bpm, so 50 means 5 bpm every second bar. The two count-in bars
  // do not count toward that, and the first change comes at bar 2. In the last case the song
  // already starts above the limit of a rising trainer, and the first change goes straight down to
  // 100.
  const Case cases[] = {
      {50, 1400, {120, 120, 125, 125, 130, 130, 135, 135, 140, 140, 140, 140}},
      {-50, 1100, {120, 120, 115, 115, 110, 110, 110, 110, 110, 110, 110, 110}},
      {50, 1000, {120, 120, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SongSpec song{.count = 2, .ramp10 = c.ramp10, .every = 2, .limit10 = c.limit10};
    RenderedStream stream(pack(song));
    std::vector<double> tempi;
    for (const auto& e : stream.events_over(60 * 48000)) {
      // The tempo is read from the downbeat of each bar from bar 0 on, which leaves out the
      // count-in. Collecting stops at the expected number of bars, and a stream that yields fewer
      // fails the comparison by length.
      if (e.beat == 0 && e.bar >= 0 && tempi.size() < c.bar_tempi.size()) tempi.push_back(e.bpm);
    }
    EXPECT_EQ(tempi, c.bar_tempi) << c.ramp10 << " toward " << c.limit10;
  }
}

// A bar starts from the tempo the bar before it ended with; the trainer steps from there, and only
// then do the bar's own rows apply. Tempi are those of each bar's downbeat from bar 0 on.
TEST(Transport, SpeedTrainerStepsFromTheTempoTheBarEndedWith) {
  struct Case {
    const char* what;
    SongSpec song;
    std::vector<double> bar_tempi;
  };
  // Most cases below begin with this full bar row of 4/4 at 120 and add points to it. For example,
  // a point that leaves bar 0 at 60 gives 65 at bar 1 with a trainer of 5 bpm, not 125; but if bar
  // 1 has its own row at 90, that row wins and the trainer goes on to 95.
  const MapSpec bar_0{0, 1200, 4, 4, 0};
  const Case cases[] = {
      {"a point on step 0, then a falling trainer",
       {.ramp10 = -270, .limit10 = 600, .map = {bar_0, {0, 1830, 0, 0, 0}}},
       {183, 156, 129, 102, 75, 60, 60}},
      {"a point on step 1, then a rising trainer up to its limit, after a count-in",
       {.count = 1, .ramp10 = 50, .limit10 = 1200, .map = {bar_0, {0, 1000, 0, 1, 0}}},
       {120, 105, 110, 115, 120, 120}},
      {"a point above the limit of a rising trainer goes to the limit",
       {.ramp10 = 50, .limit10 = 1300, .map = {bar_0, {0, 1500, 0, 2, 0}}},
       {120, 130, 130}},
      {"a point below the limit of a falling trainer goes to the limit",
       {.ramp10 = -50, .limit10 = 800, .map = {bar_0, {0, 700, 0, 2, 0}}},
       {120, 80, 80}},
      {"every 2: a point in bar 1, then the step at bar 2",
       {.ramp10 = 50, .every = 2, .map = {bar_0, {1, 1000, 0, 2, 0}}},
       {120, 120, 105, 105, 110, 110}},
      {"a point bending the last step, then a rising trainer",
       {.ramp10 = 50, .map = {bar_0, {0, 600, 0, 3, 500000000}}},
       {120, 65, 70, 75}},
      {"a point on the last step, then a falling trainer down to its limit",
       {.ramp10 = -100, .limit10 = 700, .map = {bar_0, {0, 1000, 0, 3, 0}}},
       {120, 90, 80, 70, 70}},
      {"every 3 in a 3-step bar bent in its last step",
       {.ramp10 = 50, .every = 3, .map = {{0, 1000, 3, 4, 0}, {0, 800, 0, 2, 500000000}}},
       {100, 80, 80, 85, 85, 85, 90}},
      {"a bar row in the next bar replaces the step",
       {.ramp10 = 50, .map = {bar_0, {0, 600, 0, 3, 500000000}, {1, 900, 4, 4, 0}}},
       {120, 90, 95, 100}},
      {"a point on the next bar's downbeat replaces the step",
       {.ramp10 = 50, .map = {bar_0, {0, 900, 0, 2, 0}, {1, 1500, 0, 0, 0}}},
       {120, 150, 155}},
  };
  for (const Case& c : cases) {
    RenderedStream stream(pack(c.song));
    ASSERT_TRUE(stream) << c.what;
    std::vector<double> tempi;
    // Forty seconds are enough for the longest list here. The downbeat reports the tempo at its
    // start, so a point on step 0 already shows in its own bar (183 in the first case), while a
    // point on a later step shows one bar on.
    for (const auto& e : stream.events_over(40 * 48000)) {
      if (e.beat == 0 && e.bar >= 0 && tempi.size() < c.bar_tempi.size()) tempi.push_back(e.bpm);
    }
    EXPECT_EQ(tempi, c.bar_tempi) << c.what;
  }
}

// The steps that sound, as a bit string: rendered piece by piece, so that hours stay small.
// A step must outlast the 8192 samples of its click, so that a rest is heard as silence.
std::string sounding_steps(const SongSpec& song, size_t steps = 40) {
  // This holds only for a song with one constant tempo, a unit factor of 1 and no count-in. The
  // pattern must also sound on every step, or a written rest would be taken for a random one.
  const double step_frames = 48000 * 600 / song.bpm10;
  RenderedStream stream(pack(song));
  std::string sounding;
  std::vector<float> out(512);
  size_t frame = 0;
  while (sounding.size() < steps) {
    veltano_render(stream.get(), out.data(), out.size());
    // The string's length is also the number of the next step to test, so a step whose probe lies
    // beyond this piece is left for a later one. Earlier pieces have handled every probe below
    // frame, which keeps the index from going negative. At 120 bpm, step 1 is probed at 24001: the
    // piece starting at 23552, index 449.
    for (size_t s = sounding.size(); s < steps; ++s) {
      const size_t probe = static_cast<size_t>(std::llround(s * step_frames)) + 1;
      if (probe >= frame + out.size()) break;
      sounding += out[probe - frame] != 0 ? '1' : '0';
    }
    frame += out.size();
  }
  return sounding;
}

// The rests that the random-rest rule gives for a seed, without a count-in.
std::string rule_steps(uint32_t seed, uint32_t random, size_t steps) {
  // A xorshift generator that holds 0 stays at 0 for good, so seed 0 is replaced by 1.
  uint32_t rng = seed == 0 ? 1 : seed;
  std::string sounding;
  for (size_t s = 0; s < steps; ++s) {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // One number is drawn for each step, whether or not it rests, so the percentage never shifts
    // the sequence. Seed 1 first yields 270369, which leaves 69: the step rests at 70 percent but
    // sounds at 40. At 100 percent every step rests, at 0 none does.
    sounding += rng % 100 < random ? '0' : '1';
  }
  return sounding;
}

TEST(Transport, RandomRestsFollowTheSeed) {
  const auto a = sounding_steps({.random = 40, .seed = 7});
  EXPECT_EQ(a, sounding_steps({.random = 40, .seed = 7}));
  EXPECT_NE(a, sounding_steps({.random = 40, .seed = 8}));
  // Both outcomes must occur, otherwise the equal strings above could come from a stream that
  // ignores the percentage.
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_EQ(sounding_steps({.random = 100}), std::string(40, '0'));
  // A seed of 0 behaves as 1.
  EXPECT_EQ(sounding_steps({.random = 40, .seed = 0}), sounding_steps({.random = 40, .seed = 1}));
  // The count-in is never silenced.
  RenderedStream counted(pack(SongSpec{.count = 1, .random = 100}));
  EXPECT_NE(counted.render(96000)[1], 0.0f);
}

// 350 bpm: the shortest step that still outlasts a click.
TEST(Transport, RandomRestsSilenceExactlyTheStepsTheRuleGives) {
  // A step lasts 8228.57 frames here, so the starts do not fall on whole frames and the probes
  // must round as the stream does. The cases take in the lowest and highest percentages that still
  // mix rests and clicks, and the largest 32-bit seed, which a double carries exactly.
  const struct {
    uint32_t random, seed;
    size_t steps;
  } cases[] = {{1, 7, 3000}, {40, 7, 3000}, {99, 4294967295u, 3000}, {100, 9, 200}};
  for (const auto& c : cases) {
    const auto expected = rule_steps(c.seed, c.random, c.steps);
    EXPECT_EQ(sounding_steps({.bpm10 = 3500, .random = double(c.random), .seed = double(c.seed)}, c.steps),
              expected)
        << "random " << c.random << ", seed " << c.seed;
  }
}

TEST(Transport, RandomZeroSilencesNothingOverAnHour) {
  // An hour at 350 bpm is 21000 steps. The strings are compared whole, so a single silenced step
  // anywhere fails the test.
  const size_t steps_per_hour = 350 * 60;
  EXPECT_EQ(sounding_steps({.bpm10 = 3500}, steps_per_hour), std::string(steps_per_hour, '1'));
}

// Drives the transport directly, without a stream, so that the voice table can be filled by hand.
// Only one place is free while both rows want to start a click on step 0.
TEST(Transport, VoiceLimitStopsNewClicksOnly) {
  Transport transport;
  PatternBlock pattern;
  pattern.steps[0] = {2, 1, 1, 1};
  pattern.steps[1] = {1, 1, 1, 1};
  transport.source = pattern;
  transport.reload = true;
  transport.voice_count = kMaxVoices - 1;
  // Each filler voice stands at the start of sound 49 and has 8192 samples to play. Rendering 64
  // frames cannot finish any of them, so no place becomes free during the call.
  for (size_t v = 0; v < transport.voice_count; ++v) transport.voices[v] = Voice{49 * 8192, 0};
  std::vector<float> out(64);
  transport.render(out.data(), out.size(), testing::native_samples().data());
  EXPECT_EQ(transport.voice_count, kMaxVoices);
  // Sounds lie one after another, 8192 samples each, so the position shows which sound took the
  // last place: sound 2, the accent of sound 0, advanced by the 64 frames rendered. The click of
  // row 1 is dropped and replaces no running voice.
  EXPECT_EQ(transport.voices[kMaxVoices - 1].position, 2u * 8192 + 64);  // row 0's accent only
  EXPECT_EQ(transport.event_offset, 0);
  EXPECT_EQ(transport.frames, 64u);
}

TEST(Transport, TheOwnClickIsItsOwnAccent) {
  // Slot 50 is the bank's last: an accent two variants up would read past its end.
  std::vector<float> bank(testing::native_samples().begin(), testing::native_samples().end());
  for (size_t i = 0; i < kSlotSamples; ++i) bank[50 * kSlotSamples + i] = i < 4 ? 0.5f : 0.0f;
  Transport transport;
  PatternBlock pattern;
  pattern.steps[0] = {2, 1, 1, 1};
  pattern.sounds[0] = 50;
  transport.source = pattern;
  transport.reload = true;
  std::vector<float> out(30000);
  transport.render(out.data(), out.size(), bank.data());
  const float accent = static_cast<float>(kAccent * 0.5),
              normal = static_cast<float>(kNormal * 0.5);
  for (const auto& [frame, level] : {std::pair{0, accent}, std::pair{24000, normal}}) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[frame + i], level / (1 + level)) << frame + i;
    EXPECT_EQ(out[frame + 4], 0.0f);
  }
}

}  // namespace
}  // namespace veltano
