// The beat and stop jobs a MIDI-driven run hands to the MIDI clock output.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>

#include "fake_output.h"
#include "feed_recorder.h"
#include "playback/player.h"
#include "playback_requests.h"
#include "song_packet.h"

namespace veltano::playback {
namespace {

using namespace std::chrono_literals;
using testing::FakeDevice;
using testing::FakeOutputs;
using testing::FeedRecorder;
using testing::start_audio;

// What the player hands off, in order.
class HandedOff {
 public:
  // The returned function keeps a pointer to this object, so the object must outlive whatever
  // calls the sink.
  ClockJobSink sink() {
    return [this](const ClockJob& job) {
      std::lock_guard lock(mutex_);
      jobs_.push_back(job);
    };
  }
  // Oldest job first, and nullopt at once when none is queued: it doesn't wait, so the jobs must
  // have been handed over before a test pops.
  std::optional<ClockJob> pop() {
    std::lock_guard lock(mutex_);
    if (jobs_.empty()) return std::nullopt;
    ClockJob job = jobs_.front();
    jobs_.pop_front();
    return job;
  }

 private:
  std::mutex mutex_;
  std::deque<ClockJob> jobs_;
};

class ClockJobsTest : public ::testing::Test {
 protected:
  // midi_session as the interface sends it: a number, null, or (discarded) absent.
  bool start(uint32_t run, FeedRecorder& feed, nlohmann::json midi_session) {
    nlohmann::json args = {{"run", run},
                           {"values", veltano::testing::pack(veltano::testing::SongSpec{})},
                           {"seconds", 0}};
    // A discarded value leaves the key out altogether, while null and 0 are sent as they are.
    if (!midi_session.is_discarded()) args["midiSession"] = midi_session;
    return start_audio(player, args, feed.feed()) == true;
  }
  static bool has_steps(const std::vector<testing::Received>& packets, size_t steps) {
    size_t found = 0;
    for (const auto& r : packets) {
      for (const auto& event : r.packet["events"]) found += event[0] == 1;
    }
    return found >= steps;
  }

  // Declared before the player so that it is destroyed after it, since the player's sink points
  // here.
  HandedOff handed;
  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
  Player player{std::make_unique<FakeOutputs>(device), handed.sink()};
};

TEST_F(ClockJobsTest, EveryStepQueuesABeatAndTheEndQueuesAStop) {
  FeedRecorder feed;
  ASSERT_TRUE(start(4, feed, 9));
  ASSERT_TRUE(feed.wait_until([](const auto& p) { return has_steps(p, 2); }, 5s));
  // The stop comes before the packets are read, so that beats and step events are compared over a
  // finished run.
  ASSERT_TRUE(player.request(ControlRun{4, Stop{}}));

  std::vector<std::pair<nlohmann::ordered_json, nlohmann::ordered_json>> steps;  // packet, event
  for (const auto& r : feed.packets()) {
    for (const auto& event : r.packet["events"]) {
      // Position and latency belong to the packet, so each step keeps a copy of the packet it came
      // in.
      if (event[0] == 1) steps.emplace_back(r.packet, event);
    }
  }
  for (const auto& [packet, event] : steps) {
    SCOPED_TRACE(event.dump());
    const auto job = handed.pop();
    ASSERT_TRUE(job && std::holds_alternative<BeatJob>(*job));
    const auto& beat = std::get<BeatJob>(*job);
    EXPECT_EQ(beat.session, 9u);
    EXPECT_EQ(beat.driver, 4u);
    // With an event at 1.5, a position of 1.51 and a latency of 0.02, the offset is 0.01: the step
    // is still to be heard.
    EXPECT_DOUBLE_EQ(beat.offset, event[1].get<double>() - packet["position"].get<double>() +
                                      packet["latency"].get<double>());
    EXPECT_EQ(beat.span, event[4].get<double>());
    EXPECT_EQ(beat.tempo, event[5].get<double>());
  }
  const auto last = handed.pop();
  ASSERT_TRUE(last && std::holds_alternative<StopJob>(*last));
  EXPECT_EQ(std::get<StopJob>(*last).session, 9u);
  EXPECT_EQ(std::get<StopJob>(*last).driver, 4u);
  // One beat per reported step and a single stop account for the whole queue.
  EXPECT_FALSE(handed.pop());
}

TEST_F(ClockJobsTest, RunWithoutMidiSessionQueuesNothing) {
  for (const nlohmann::json& none : {nlohmann::json(nlohmann::json::value_t::discarded),
                                     nlohmann::json(nullptr), nlohmann::json(0)}) {
    // A fresh recorder for each pass, since steps from the previous one would satisfy the wait
    // below.
    FeedRecorder feed;
    ASSERT_TRUE(start(5, feed, none));
    ASSERT_TRUE(feed.wait_until([](const auto& p) { return has_steps(p, 1); }, 5s));
    ASSERT_TRUE(player.request(ControlRun{5, Stop{}}));
    // Popped after the stop, so this rules out a stop job as well as beats.
    EXPECT_FALSE(handed.pop());
  }
}

}  // namespace
}  // namespace veltano::playback
