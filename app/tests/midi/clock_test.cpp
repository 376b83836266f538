// The pulse schedule, the output's start, stop and serving rules, and which input messages pass.
#include "midi/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scripted_ports.h"

namespace veltano::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<double> times_of(const PulsePlan& plan) {
  std::vector<double> times;
  for (const Pulse& pulse : plan.queue()) times.push_back(pulse.time);
  return times;
}

TEST(MidiPack, OnlyTheTakenMessagesWithTheirExactLengthsPass) {
  const struct {
    Bytes bytes;
    std::optional<std::uint32_t> word;
  } cases[] = {
      {{0x90, 60, 100}, 0x903C64},  {{0x9F, 60, 0}, 0x9F3C00},  // velocity 0 is still a note-on
      {{0xB0, 80, 127}, 0xB0507F},  {{0xC0, 5}, 0xC00500},      {{0xF8}, 0xF80000},
      {{0xFA}, 0xFA0000},           {{0xFC}, 0xFC0000},         {{0x80, 60, 64}, std::nullopt},
      {{0xA0, 60, 1}, std::nullopt}, {{0xE0, 0, 64}, std::nullopt}, {{0xF0, 1, 0xF7}, std::nullopt},
      {{0xFB}, std::nullopt},       {{0xF2, 1, 2}, std::nullopt}, {{0x90, 60}, std::nullopt},
      {{0xC0, 5, 0}, std::nullopt}, {{0xF8, 0}, std::nullopt},   {{0x90, 0x80, 1}, std::nullopt},
      {{0xB0, 1, 0xFF}, std::nullopt}, {{}, std::nullopt},       {{0x90, 1, 2, 3}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pack(c.bytes), c.word) << ::testing::PrintToString(c.bytes);
  }
}

TEST(MidiPlan, AStepBecomesItsPulsesAtTwentyFourAQuarter) {
  const struct {
    double span, tempo;
    std::size_t pulses;
    double interval;
  } cases[] = {{0.5, 120, 24, 20.8333333}, {1.0 / 3, 90, 12, 27.7777778}, {0.25, 400, 40, 6.25}, {6, 10, 24, 250}};
  for (const auto& c : cases) {
    PulsePlan plan;
    ASSERT_TRUE(plan.beat(1000, c.span, c.tempo));
    ASSERT_EQ(plan.queue().size(), c.pulses) << c.tempo;
    EXPECT_DOUBLE_EQ(plan.queue().front().time, 1000);
    EXPECT_NEAR(plan.queue()[1].time - plan.queue()[0].time, c.interval, 1e-6);
    EXPECT_NEAR(plan.queue().front().interval, c.interval, 1e-6);
  }
}

TEST(MidiPlan, HalfPulsesCarryIntoTheNextStep) {
  PulsePlan plan;
  const double span = 24.5 / 48;  // 24.5 pulses at 120 bpm
  ASSERT_TRUE(plan.beat(0, span, 120));
  EXPECT_EQ(plan.queue().size(), 25u);
  EXPECT_DOUBLE_EQ(plan.carry(), 0.5);
  ASSERT_TRUE(plan.beat(span * 1000, span, 120));
  ASSERT_EQ(plan.queue().size(), 49u);
  const double interval = span * 1000 / 24.5;
  EXPECT_NEAR(plan.queue()[25].time, span * 1000 + interval * 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(plan.carry(), 0);
  for (std::size_t i = 1; i < plan.queue().size(); ++i) {
    EXPECT_NEAR(plan.queue()[i].time - plan.queue()[i - 1].time, interval, 1e-9) << i;
  }
}

TEST(MidiPlan, ContinuationsAbsorbNoiseAndJumpsResynchronise) {
  const struct {
    double late;     // ms after where the step was expected
    double planned;  // ms after it where its first pulse goes
    std::size_t kept;  // pulses of the steady run still queued before the new step's
  } cases[] = {{0.2, 0.025, 96}, {20, 0.5, 96}, {-0.2, -0.025, 96}, {-20, -0.5, 96}, {40, 40, 96}, {-40, -40, 95},
                 {29.9, 0.5, 96}, {-29.9, -0.5, 96}, {30, 30, 96}, {-30, -30, 95}};
  for (const auto& c : cases) {
    PulsePlan plan;
    for (int step = 0; step < 4; ++step) ASSERT_TRUE(plan.beat(step * 500.0, 0.5, 120));
    ASSERT_TRUE(plan.beat(2000 + c.late, 0.5, 120));
    const std::vector<double> times = times_of(plan);
    ASSERT_EQ(times.size(), c.kept + 24) << c.late;
    EXPECT_NEAR(times[c.kept], 2000 + c.planned, 1e-9) << c.late;
    EXPECT_LT(times[c.kept - 1], times[c.kept]) << c.late;
  }
}

TEST(MidiPlan, StepsOutOfRangeAreRefused) {
  const struct {
    double time, span, tempo;
  } cases[] = {{0, 0.5, 9.9},  {0, 0.5, 400.1}, {0, 0.5, kNaN}, {0, 0, 120},    {0, -1, 120},
               {0, kNaN, 120}, {kInf, 0.5, 120}, {kNaN, 0.5, 120}, {0, 0.001, 120}, {0, 800, 400}};
  for (const auto& c : cases) {
    PulsePlan plan;
    EXPECT_FALSE(plan.beat(c.time, c.span, c.tempo)) << c.time << " " << c.span << " " << c.tempo;
    EXPECT_TRUE(plan.queue().empty());
  }
  PulsePlan half;
  ASSERT_TRUE(half.beat(0, 0.0105, 120));  // half a pulse, the shortest step there is
  EXPECT_EQ(half.queue().size(), 1u);
  EXPECT_FALSE(PulsePlan().beat(0, 0.005, 120)) << "no pulse at all";
  PulsePlan full;
  ASSERT_TRUE(full.beat(0, 25.6, 400));  // 4096 pulses is the most a step may have
  EXPECT_EQ(full.queue().size(), PulsePlan::kCapacity);
  EXPECT_FALSE(full.beat(25600, 0.5, 120)) << "a continuation past the queue's capacity";
}

TEST(MidiPlan, BatchesFollowTheirRules) {
  const std::vector<double> decreasing{100, 90};
  const std::vector<double> too_many(PulsePlan::kBatch + 1, 100);
  const std::vector<double> most(PulsePlan::kBatch, 100);
  const struct {
    std::vector<double> times;
    bool accepted;
  } cases[] = {
      {{}, false},           {too_many, false},          {decreasing, false}, {{100, -1}, false},
      {{100, kNaN}, false},  {{100, 1000 + 60001}, false}, {{100, 100}, true}, {{1000 + 60000}, true}, {most, true},
  };
  for (const auto& c : cases) {
    PulsePlan plan;
    EXPECT_EQ(plan.enqueue(1000, c.times), c.accepted) << ::testing::PrintToString(c.times);
  }
}

TEST(MidiPlan, BatchesSkipWhatIsPastOrAlreadyQueued) {
  const struct {
    std::vector<double> times;
    std::vector<double> queued;
    double interval;
  } cases[] = {
      {{1010}, {1010}, 25},
      {{970, 980, 990}, {990}, 10},     // more than one interval in the past is skipped
      {{995, 996, 997}, {995, 996, 997}, 6.25},  // the spacing is clamped to 400 bpm's
      {{1000, 1400}, {1000, 1400}, 250},
      {{700, 1200}, {1200}, 250},
  };
  for (const auto& c : cases) {
    PulsePlan plan;
    ASSERT_TRUE(plan.enqueue(1000, c.times));
    EXPECT_EQ(times_of(plan), c.queued) << ::testing::PrintToString(c.times);
    ASSERT_FALSE(plan.queue().empty());
    EXPECT_DOUBLE_EQ(plan.queue().front().interval, c.interval);
  }
  PulsePlan plan;
  ASSERT_TRUE(plan.enqueue(1000, std::vector<double>{1010, 1020}));
  ASSERT_TRUE(plan.enqueue(1000, std::vector<double>{1015, 1020, 1030}));
  EXPECT_EQ(times_of(plan), (std::vector<double>{1010, 1020, 1030}));
}

class MidiOutput : public ::testing::Test {
 protected:
  MidiOutput() { script->outputs.push_back({.identifier = "out", .name = "Out", .enabled = true}); }
  std::unique_ptr<ClockOutput> open() { return std::make_unique<ClockOutput>(ports.open_output("out")); }

  std::shared_ptr<testing::PortScript> script = std::make_shared<testing::PortScript>();
  testing::ScriptedPorts ports{script};
};

TEST_F(MidiOutput, StartOnceStopOnlyWhenStarted) {
  auto output = open();
  output->stop();
  EXPECT_TRUE(script->sent_bytes().empty()) << "stop on an output never started sends nothing";
  output->start(7);
  output->start(0);
  EXPECT_EQ(output->driver(), 7u);
  output->stop();
  output->stop();
  EXPECT_EQ(script->sent_bytes(), (std::vector<Bytes>{{kStart}, {kStop}}));
  EXPECT_EQ(output->counters().starts, 1u);
  EXPECT_EQ(output->counters().stops, 1u);
  output->start(0);
  output.reset();
  EXPECT_EQ(script->sent_bytes().back(), Bytes{kStop}) << "closing a started output stops it";
}

TEST_F(MidiOutput, AFailingPortChangesNothingOnStart) {
  auto output = open();
  script->fail_send = true;
  EXPECT_THROW(output->start(3), platform::MidiPortError);
  EXPECT_FALSE(output->started());
  EXPECT_EQ(output->counters().starts, 0u);
}

TEST_F(MidiOutput, OnlyTheLastDuePulseGoesOutAndNeverLate) {
  const struct {
    double now;
    std::size_t sent;
    std::size_t left;
  } cases[] = {{50, 1, 1}, {59.9, 1, 1}, {60, 0, 1}, {39.9, 1, 2}, {75, 1, 0}, {81, 0, 0}, {-1, 0, 4}};
  for (const auto& c : cases) {
    auto output = open();
    script->sent.clear();
    // Pulses 20 ms apart; a worker blocked until `now` finds all before it due at once.
    ASSERT_TRUE(output->plan().enqueue(0, std::vector<double>{0, 20, 40, 60.5}));
    ASSERT_TRUE(output->serve(c.now));
    EXPECT_EQ(script->sent_bytes().size(), c.sent) << c.now;
    EXPECT_EQ(output->counters().clocks, c.sent) << c.now;
    EXPECT_EQ(output->plan().queue().size(), c.left) << c.now;
  }
}

TEST_F(MidiOutput, TwoPulsesAreNeverCloserThanHalfAnInterval) {
  auto output = open();
  ASSERT_TRUE(output->plan().enqueue(0, std::vector<double>{100}));
  ASSERT_TRUE(output->serve(100));
  ASSERT_TRUE(output->plan().enqueue(100, std::vector<double>{105, 130}));  // 25 ms apart
  ASSERT_TRUE(output->serve(105));
  EXPECT_EQ(output->counters().clocks, 1u) << "5 ms after the last is under half of 25";
  ASSERT_TRUE(output->serve(130));
  EXPECT_EQ(output->counters().clocks, 2u);
  ASSERT_TRUE(output->plan().enqueue(130, std::vector<double>{131, 135}));  // clamped to 6.25
  ASSERT_TRUE(output->serve(135));
  EXPECT_EQ(output->counters().clocks, 3u) << "5 ms is over half of 6.25";
  script->fail_send = true;
  ASSERT_TRUE(output->plan().enqueue(135, std::vector<double>{150}));
  EXPECT_FALSE(output->serve(151));
  EXPECT_EQ(output->counters().clocks, 3u);
}

}  // namespace
}  // namespace veltano::midi
