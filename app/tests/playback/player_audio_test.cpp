// The player on the machine's default output (a PulseAudio null sink under the test script).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "feed_recorder.h"
#include "playback/player.h"
#include "playback_requests.h"
#include "song_packet.h"

namespace veltano::playback {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FeedRecorder;
using testing::Received;
using testing::control_audio;
using testing::start_audio;
using veltano::testing::pack;
using veltano::testing::SongSpec;

// 120 bpm, four quarter-note steps a bar: a step every 0.5 s.
const std::vector<double> kQuarters = pack(SongSpec{});
// 10 bpm: one step at the start, then six seconds without events.
const std::vector<double> kSlow = [] {
  SongSpec song;
  song.bpm10 = 100;
  return pack(song);
}();

json start_args(uint32_t run, const std::vector<double>& values, uint32_t seconds = 0) {
  return {{"run", run}, {"values", values}, {"seconds", seconds}};
}

json control_args(json run, json control) {
  return {{"run", run}, {"control", control}};
}
const json kStop = {{"action", "stop"}};

std::vector<std::array<double, 6>> events_of(const std::vector<Received>& packets) {
  std::vector<std::array<double, 6>> events;
  for (const Received& r : packets) {
    for (const auto& event : r.packet["events"]) events.push_back(event);
  }
  return events;
}

size_t step_count(const std::vector<Received>& packets) {
  const auto events = events_of(packets);
  return std::count_if(events.begin(), events.end(), [](const auto& e) { return e[0] == 1; });
}

bool has_steps(const std::vector<Received>& packets, size_t steps) {
  return step_count(packets) >= steps;
}

bool ended(const std::vector<Received>& packets) {
  return !packets.empty() && !packets.back().packet["events"].empty() &&
         packets.back().packet["events"].back()[0] == 2;
}

// Nothing arrives any more for a session that has ended.
void expect_silent(FeedRecorder& feed) {
  const size_t count = feed.packets().size();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(feed.packets().size(), count);
}

class PlayerAudioTest : public ::testing::Test {
 protected:
  Player player;
};

TEST_F(PlayerAudioTest, SessionReportsStepsPositionsAndHealth) {
  FeedRecorder feed;
  ASSERT_EQ(start_audio(player, start_args(7, kQuarters), feed.feed()), json(true));
  ASSERT_TRUE(feed.wait_until([](const auto& p) { return has_steps(p, 5); }, 10s));
  ASSERT_EQ(control_audio(player, control_args(7, kStop)), json(true));
  EXPECT_EQ(control_audio(player, control_args(7, kStop)), json(false));
  expect_silent(feed);

  const auto packets = feed.packets();
  uint64_t callbacks = 0;
  uint32_t xruns = 0;
  double position = 0;
  for (const Received& r : packets) {
    const auto& p = r.packet;
    EXPECT_EQ(p["run"], 7);
    // The ring never overflows here, so only the sink's own xruns (a loaded machine has some) are
    // missing, each reported once.
    EXPECT_EQ(p["missing"].get<uint32_t>(), p["xruns"].get<uint32_t>() - xruns);
    xruns = p["xruns"];
    EXPECT_TRUE(p["reason"].is_null());
    EXPECT_GE(p["callbacks"].get<uint64_t>(), callbacks);
    EXPECT_GE(p["position"].get<double>(), position);
    EXPECT_GE(p["latency"].get<double>(), 0);
    EXPECT_LE(p["latency"].get<double>(), 1);
    callbacks = p["callbacks"];
    position = p["position"];
    // Events go out with the drain that finds them, well before a heartbeat would.
    for (const auto& event : p["events"]) {
      EXPECT_LE(event[1].get<double>(), position);
      EXPECT_LT(position - event[1].get<double>(), 0.5);
    }
  }
  EXPECT_GT(callbacks, packets.front().packet["callbacks"].get<uint64_t>());
  EXPECT_GE(position, 2.0);
  EXPECT_GT(packets.back().packet["peak"].get<double>(), 0.1);
  EXPECT_LE(packets.back().packet["peak"].get<double>(), 1.0);

  const auto events = events_of(packets);
  ASSERT_GE(events.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(events[k][0], 1);
    EXPECT_NEAR(events[k][1], 0.5 * k, 1e-9);
    EXPECT_EQ(events[k][2], k / 4);
    EXPECT_EQ(events[k][3], k % 4);
    EXPECT_NEAR(events[k][4], 0.5, 1e-9);
    EXPECT_EQ(events[k][5], 120);
  }
}

TEST_F(PlayerAudioTest, StartDuringASessionReplacesIt) {
  FeedRecorder first;
  FeedRecorder second;
  ASSERT_EQ(start_audio(player, start_args(1, kQuarters), first.feed()), json(true));
  ASSERT_TRUE(first.wait_for_count(1, 5s));
  ASSERT_EQ(start_audio(player, start_args(2, kQuarters), second.feed()), json(true));
  expect_silent(first);

  const json half = {{"action", "volume"}, {"level", 0.5}};
  EXPECT_EQ(control_audio(player, control_args(1, half)), json(false));
  EXPECT_EQ(control_audio(player, control_args(1, kStop)), json(false));
  EXPECT_EQ(control_audio(player, control_args(2, half)), json(true));
  // A one-song session has no song 1 to jump to.
  EXPECT_EQ(control_audio(player, control_args(2, {{"action", "jump"}, {"index", 1}})),
            json(false));

  ASSERT_TRUE(second.wait_until([](const auto& p) { return has_steps(p, 1); }, 5s));
  const auto events = events_of(second.packets());
  EXPECT_EQ(events.front()[1], 0);  // a new stream, from its beginning
  EXPECT_EQ(second.packets().front().packet["run"], 2);
  EXPECT_EQ(control_audio(player, control_args(2, kStop)), json(true));
}

TEST_F(PlayerAudioTest, TimeLimitedStreamEndsItsSession) {
  FeedRecorder feed;
  ASSERT_EQ(start_audio(player, start_args(3, kQuarters, 1), feed.feed()), json(true));
  ASSERT_TRUE(feed.wait_until(ended, 10s));
  const auto last = feed.packets().back().packet;
  EXPECT_TRUE(last["reason"].is_null());
  EXPECT_NEAR(last["events"].back()[1].get<double>(), 1.0, 1e-9);
  EXPECT_EQ(control_audio(player, control_args(3, kStop)), json(false));
  expect_silent(feed);
}

TEST_F(PlayerAudioTest, HeartbeatsEveryQuarterSecondWithoutEvents) {
  FeedRecorder feed;
  ASSERT_EQ(start_audio(player, start_args(4, kSlow), feed.feed()), json(true));
  ASSERT_TRUE(feed.wait_until([](const auto& p) { return has_steps(p, 1); }, 5s));
  const size_t after_step = feed.packets().size();
  ASSERT_TRUE(feed.wait_for_count(after_step + 8, 5s));
  EXPECT_EQ(control_audio(player, control_args(4, kStop)), json(true));

  const auto packets = feed.packets();
  std::vector<std::chrono::microseconds> gaps;
  for (size_t i = after_step; i < packets.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& p = packets[i].packet;
    EXPECT_TRUE(p["events"].empty());
    EXPECT_TRUE(p["reason"].is_null());
    EXPECT_GT(p["position"].get<double>(), packets[i - 1].packet["position"].get<double>());
    // An xrun on a loaded machine is reported at once; only the others are heartbeats.
    if (p["missing"] != 0) continue;
    // Not sooner than a quarter second (timestamps here are taken just after the player's own).
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(packets[i].at - packets[i - 1].at);
    EXPECT_GE(gap, 245ms);
    gaps.push_back(gap);
  }
  // And due at the next poll, 6 ms on. A thread that wakes late delays single heartbeats (up to
  // 13 ms seen under a load of 13), so the bound, with room for a slower machine, is on the median.
  ASSERT_GE(gaps.size(), 4u);
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  EXPECT_LT(gaps[gaps.size() / 2], 280ms);
}

TEST_F(PlayerAudioTest, ArgumentsThatDoNotParseLeaveTheSessionPlaying) {
  FeedRecorder feed;
  ASSERT_EQ(start_audio(player, start_args(5, kQuarters), feed.feed()), json(true));
  ASSERT_TRUE(feed.wait_for_count(1, 5s));
  const std::vector<json> broken = {
      control_args(5, {{"action", "pause"}}),
      {{"control", kStop}},
      control_args(5, {{"action", "volume"}, {"level", "0.5"}}),
      control_args(5, {{"action", "jump"}, {"index", -1}}),
      control_args(-5, kStop),
      control_args(5, "stop"),
  };
  for (const json& args : broken) {
    SCOPED_TRACE(args.dump());
    try {
      control_audio(player, args);
      ADD_FAILURE() << "parsed";
    } catch (const arguments::Error& error) {
      EXPECT_STRNE(error.what(), "");
    }
  }
  // A start that does not parse does not replace the session either.
  FeedRecorder other;
  EXPECT_THROW(
      start_audio(player, {{"run", 6}, {"values", {1, "2"}}, {"seconds", 0}}, other.feed()),
      arguments::Error);
  EXPECT_THROW(start_audio(player, {{"run", 6}, {"values", kQuarters}}, other.feed()),
               arguments::Error);

  const uint64_t callbacks = feed.packets().back().packet["callbacks"];
  ASSERT_TRUE(feed.wait_until(
      [&](const auto& p) {
        return p.back().packet["callbacks"].template get<uint64_t>() > callbacks;
      },
      5s));
  EXPECT_EQ(control_audio(player, control_args(5, {{"action", "volume"}, {"level", 0.5}})),
            json(true));
  EXPECT_EQ(control_audio(player, control_args(5, kStop)), json(true));
  EXPECT_TRUE(other.packets().empty());
}

TEST_F(PlayerAudioTest, InvalidPacketAnswersFalse) {
  FeedRecorder feed;
  std::vector<double> bad = kQuarters;
  bad[12] = 0;  // no rows
  EXPECT_EQ(start_audio(player, start_args(8, bad), feed.feed()), json(false));
  EXPECT_EQ(control_audio(player, control_args(8, kStop)), json(false));
  EXPECT_TRUE(feed.packets().empty());
}

TEST_F(PlayerAudioTest, ResetEndsTheSession) {
  FeedRecorder feed;
  ASSERT_EQ(start_audio(player, start_args(9, kQuarters), feed.feed()), json(true));
  ASSERT_TRUE(feed.wait_for_count(1, 5s));
  player.reset();
  EXPECT_EQ(control_audio(player, control_args(9, kStop)), json(false));
  expect_silent(feed);
}

}  // namespace
}  // namespace veltano::playback
