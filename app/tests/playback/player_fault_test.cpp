// What the player does when the output misbehaves, through an output that fails on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "fake_output.h"
#include "feed_recorder.h"
#include "playback/player.h"
#include "song_packet.h"

namespace veltano::playback {
namespace {

using namespace std::chrono_literals;
using testing::FakeDevice;
using testing::FakeOutputs;
using testing::FeedRecorder;
using testing::Received;

class PlayerFaultTest : public ::testing::Test {
 protected:
  bool start(uint32_t run, FeedRecorder& feed) {
    return player.request(Start{.values = veltano::testing::pack(veltano::testing::SongSpec{}),
                                .seconds = 0,
                                .run = run,
                                .feed = feed.feed(),
                                .midi_session = std::nullopt});
  }
  bool stop(uint32_t run) { return player.request(ControlRun{run, Stop{}}); }

  // Waits for audio to flow, so that a failure injected afterwards is the only thing wrong.
  void wait_for_audio(FeedRecorder& feed) {
    ASSERT_TRUE(feed.wait_until(
        [](const auto& packets) {
          return !packets.empty() && packets.back().packet["callbacks"].template get<int>() > 2;
        },
        5s));
  }

  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
  Player player{std::make_unique<FakeOutputs>(device)};
};

bool ended_by_failure(const std::vector<Received>& packets) {
  return !packets.empty() && packets.back().packet["reason"] == 1;
}

// After the last packet of a session nothing more arrives, and its run is no longer controlled.
void expect_session_over(Player& player, FeedRecorder& feed, uint32_t run) {
  const size_t count = feed.packets().size();
  EXPECT_FALSE(player.request(ControlRun{run, Stop{}}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(feed.packets().size(), count);
}

TEST_F(PlayerFaultTest, ErrorNoticeEndsTheSessionAtTheNextPoll) {
  FeedRecorder feed;
  ASSERT_TRUE(start(1, feed));
  wait_for_audio(feed);
  const auto injected = std::chrono::steady_clock::now();
  device->inject(platform::OutputError::fatal);
  ASSERT_TRUE(feed.wait_until(ended_by_failure, 5s));
  // The device keeps calling back, so only the error can have ended it; one poll is 6 ms, and
  // the bound stays far below the 2 s of a stall.
  EXPECT_LT(feed.packets().back().at - injected, 1s);
  expect_session_over(player, feed, 1);
}

TEST_F(PlayerFaultTest, SilentDeviceEndsTheSessionAfterTwoSeconds) {
  FeedRecorder feed;
  ASSERT_TRUE(start(1, feed));
  wait_for_audio(feed);
  device->calling = false;
  ASSERT_TRUE(feed.wait_until(ended_by_failure, 8s));
  // Two seconds after the last position change, seen within a poll of the last callback; wake-ups
  // under load added at most 14 ms here, so a quarter second leaves room for a slower machine.
  const auto silent_for = feed.packets().back().at - device->last_call();
  EXPECT_GE(silent_for, 2s);
  EXPECT_LT(silent_for, 2250ms);
  // Until then the session carried on with heartbeats and no reason.
  const auto packets = feed.packets();
  EXPECT_TRUE(std::all_of(packets.begin(), packets.end() - 1,
                          [](const Received& r) { return r.packet["reason"].is_null(); }));
  expect_session_over(player, feed, 1);
}

TEST_F(PlayerFaultTest, XrunsAreReportedAsMissingAndTheSessionGoesOn) {
  FeedRecorder feed;
  ASSERT_TRUE(start(1, feed));
  wait_for_audio(feed);
  device->inject(platform::OutputError::xrun);
  ASSERT_TRUE(
      feed.wait_until([](const auto& packets) { return packets.back().packet["xruns"] == 1; }, 5s));
  const auto packets = feed.packets();
  const auto first_with_xrun = std::find_if(
      packets.begin(), packets.end(), [](const Received& r) { return r.packet["xruns"] == 1; });
  EXPECT_EQ(first_with_xrun->packet["missing"], 1);
  EXPECT_TRUE(first_with_xrun->packet["reason"].is_null());
  // A refused real-time priority changes nothing.
  device->inject(platform::OutputError::realtime_refused);
  std::this_thread::sleep_for(300ms);
  const auto later = feed.packets();
  for (auto it = later.begin() + (first_with_xrun - packets.begin()) + 1; it != later.end(); ++it) {
    EXPECT_EQ(it->packet["missing"], 0);
    EXPECT_EQ(it->packet["xruns"], 1);
    EXPECT_TRUE(it->packet["reason"].is_null());
  }
  EXPECT_TRUE(stop(1));
}

TEST_F(PlayerFaultTest, FirstCallbackOfEverySessionIsSilent) {
  for (uint32_t run : {1u, 2u}) {
    device->forget();
    FeedRecorder feed;
    ASSERT_TRUE(start(run, feed));
    wait_for_audio(feed);
    const auto buffers = device->buffers();
    ASSERT_GE(buffers.size(), 2u);
    EXPECT_TRUE(std::all_of(buffers[0].begin(), buffers[0].end(), [](float s) { return s == 0; }));
    // The second one plays the accent that opens the bar, on both channels alike.
    EXPECT_TRUE(std::any_of(buffers[1].begin(), buffers[1].end(), [](float s) { return s != 0; }));
    for (size_t i = 0; i < buffers[1].size(); i += 2) ASSERT_EQ(buffers[1][i], buffers[1][i + 1]);
    EXPECT_TRUE(stop(run));
  }
}

TEST_F(PlayerFaultTest, NewStartStopsTheOldOutputBeforeOpeningOne) {
  FeedRecorder first;
  FeedRecorder second;
  ASSERT_TRUE(start(1, first));
  ASSERT_TRUE(start(2, second));
  EXPECT_EQ(device->starts, 2);
  EXPECT_EQ(device->alive_at_start, 0);
  EXPECT_EQ(device->alive, 1);
  EXPECT_TRUE(stop(2));
  EXPECT_EQ(device->alive, 0);
}

TEST_F(PlayerFaultTest, OutputThatCannotStartAnswersFalseAndLeavesNoSession) {
  device->refuse_start = true;
  FeedRecorder feed;
  EXPECT_FALSE(start(1, feed));
  EXPECT_EQ(device->starts, 1);
  EXPECT_FALSE(stop(1));
  EXPECT_TRUE(feed.packets().empty());
}

TEST_F(PlayerFaultTest, InterfaceGoneEndsTheSession) {
  FeedRecorder feed;
  // Closed before the start, so that no packet can be delivered before the close.
  feed.close();
  ASSERT_TRUE(start(1, feed));
  ASSERT_TRUE(feed.wait_for_count(1, 5s));
  expect_session_over(player, feed, 1);
}

TEST_F(PlayerFaultTest, FeedThatThrowsEndsTheSession) {
  std::atomic<int> calls{0};
  ASSERT_TRUE(player.request(Start{.values = veltano::testing::pack(veltano::testing::SongSpec{}),
                                   .seconds = 0,
                                   .run = 1,
                                   .feed = [&](const nlohmann::ordered_json&) -> bool {
                                     calls++;
                                     throw std::runtime_error("channel");
                                   },
                                   .midi_session = std::nullopt}));
  for (int i = 0; i < 500 && calls == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(stop(1));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace veltano::playback
