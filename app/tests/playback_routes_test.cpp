// The playback commands through the dispatcher, with the real player on the default output (the
// test script's PulseAudio null sink).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "commands.h"
#include "platform/unpackaged_store_review.h"
#include "playback/player.h"
#include "song_packet.h"

namespace veltano::commands {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The player's feed arrives here while the test thread polls count(), so the messages are kept
// behind a mutex and read back through locked calls.
class RecordingChannel final : public Channel {
 public:
  bool send(const nlohmann::ordered_json& message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    return true;
  }
  void end() override {}
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return messages_.size();
  }
  // Returns a copy, which stays valid once the lock is gone. At least one message must have
  // arrived, since front() on an empty vector is undefined; the caller asserts count() > 0 first.
  nlohmann::ordered_json first() {
    std::lock_guard lock(mutex_);
    return messages_.front();
  }

 private:
  std::mutex mutex_;
  std::vector<nlohmann::ordered_json> messages_;
};

// Fixed answers in place of a real window, only so that a Context can be built.
class NoWindow final : public window::Window {
 public:
  bool always_on_top() override { return false; }
  void set_always_on_top(bool) override {}
  bool maximized() override { return false; }
  void maximize() override {}
  void unmaximize() override {}
  window::Size inner_size_physical() override { return {}; }
  void resize_logical(window::Size) override {}
  void resize_physical(window::Size) override {}
  void set_fullscreen(bool) override {}
  bool focused() override { return false; }
};

class NoDialog final : public platform::SaveDialog {
 public:
  std::optional<std::filesystem::path> choose(const std::string&) override { return std::nullopt; }
};

class NoLinks final : public platform::LinkLauncher {
 public:
  bool open(const std::string&) override { return false; }
};

struct PlaybackRoutesTest : ::testing::Test {
  window::WindowModeSlot window_mode;
  document::Documents documents;
  playback::Player player;
  NoWindow window;
  NoDialog dialog;
  NoLinks links;
  platform::UnpackagedStoreReview store_review;
  Runtime runtime;
  std::shared_ptr<RecordingChannel> feed = std::make_shared<RecordingChannel>();
  std::vector<std::uint32_t> opened;
  bool web_audio = true;  // whether the web view's audio would reach a device
  Context context{window_mode,
                  documents,
                  window,
                  dialog,
                  links,
                  store_review,
                  runtime,
                  [this](playback::Operation operation) { return player.request(std::move(operation)); },
                  [this] { return web_audio; },
                  [this](std::uint32_t callback) {
                    opened.push_back(callback);
                    return feed;
                  },
                  ""};

  // Turns the callback reply into a return value: first is true for a result and false for an
  // error, second is the JSON itself. The promise is a local that the callbacks reach by
  // reference. A missing reply is reported after 10 seconds with the command's name, but get()
  // still waits, so the promise is not destroyed under a late reply. A second reply would make
  // set_value throw.
  std::pair<bool, json> call(const std::string& name, json args) {
    std::promise<std::pair<bool, json>> done;
    auto future = done.get_future();
    EXPECT_TRUE(dispatch(surface(), context, Request{name, std::move(args), {}},
                         Reply{[&](json value) { done.set_value({true, value}); },
                               [&](json error) { done.set_value({false, error}); }}));
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready) << name;
    return future.get();
  }

  // Valid arguments that a test then spoils one at a time. The number after the colon in "feed" is
  // the callback id, which is why the first test expects 9 in opened.
  json start_args(std::uint32_t run) {
    return {{"run", run}, {"values", testing::pack(testing::SongSpec{})}, {"seconds", 0},
            {"feed", "__veltano_channel__:9"}};
  }
};

TEST_F(PlaybackRoutesTest, StartWithoutMidiSessionPlaysAndFeedsTheChannel) {
  auto started = call("start_audio", start_args(1));
  ASSERT_EQ(started, (std::pair<bool, json>{true, true}));
  EXPECT_EQ(opened, std::vector<std::uint32_t>{9});
  // The reply may come before the first feed message, so this polls for up to 200 × 10 ms, two
  // seconds, and stops as soon as one is there.
  for (int i = 0; i < 200 && feed->count() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_GT(feed->count(), 0u);
  EXPECT_EQ(feed->first()["run"], 1);
  EXPECT_EQ(call("control_audio", {{"run", 1}, {"control", {{"action", "stop"}}}}), (std::pair<bool, json>{true, true}));

  // The largest run and time limit of their 32-bit width are read as themselves.
  const std::uint32_t largest = 4294967295u;
  // 4294967295 is 2^32 - 1, the last value that fits; the next test shows 4294967296 being
  // refused.
  json with_null = start_args(largest);
  with_null["midiSession"] = nullptr;
  with_null["seconds"] = largest;
  EXPECT_EQ(call("start_audio", with_null), (std::pair<bool, json>{true, true})) << "null reads like absent";
  EXPECT_EQ(call("control_audio", {{"run", largest}, {"control", {{"action", "stop"}}}}),
            (std::pair<bool, json>{true, true}));
}

TEST_F(PlaybackRoutesTest, ArgumentsAreCheckedInOrderBeforeThePlayerHearsOfThem) {
  struct Case {
    const char* command;
    json args;
    const char* key;
  };
  json no_run = start_args(1);
  // Both keys are missing but the error must name "run", which pins down that it is checked before
  // "feed".
  no_run.erase("run");
  no_run.erase("feed");
  json bad_values = start_args(1);
  // The list itself is fine and only its second element has the wrong type, so each element has to
  // be checked.
  bad_values["values"] = json::array({1, "2"});
  json bad_session = start_args(1);
  bad_session["midiSession"] = "1";
  json wide_run = start_args(1);
  // 2^32 would become 0 if it were cut down to 32 bits, and so pass as another run; it has to be
  // an error instead.
  wide_run["run"] = 4294967296u;
  json wide_seconds = start_args(1);
  wide_seconds["seconds"] = 4294967296u;
  json wide_session = start_args(1);
  wide_session["midiSession"] = 4294967296u;
  const Case cases[] = {
      {"start_audio", no_run, "run"},
      {"start_audio", bad_values, "values"},
      {"start_audio", bad_session, "midiSession"},
      {"start_audio", wide_run, "run"},
      {"start_audio", wide_seconds, "seconds"},
      {"start_audio", wide_session, "midiSession"},
      {"control_audio", {{"run", 4294967296u}, {"control", {{"action", "stop"}}}}, "run"},
      {"control_audio", {{"run", -1}, {"control", {{"action", "stop"}}}}, "run"},
      {"control_audio", {{"run", 1}, {"control", "stop"}}, "control"},
  };
  for (const auto& c : cases) {
    auto [resolved, error] = call(c.command, c.args);
    EXPECT_FALSE(resolved) << c.args;
    // The key is searched for with its quotes, so a word that merely contains "run" does not count
    // as naming it.
    EXPECT_NE(error.get<std::string>().find(std::string("\"") + c.key + "\""), std::string::npos) << error;
  }
  EXPECT_EQ(feed->count(), 0u) << "nothing started";
}

// The four combinations of player and web view. A start the player refuses resolves to false while
// the web view can be heard, and becomes the error "output" only when neither can play.
TEST_F(PlaybackRoutesTest, ARefusedStartSaysSoWhenTheWebViewCouldNotBeHeardEither) {
  struct Case {
    bool playable;   // a packet the player plays; else one it refuses
    bool web_audio;  // the web view's audio reaches a device
    std::pair<bool, json> outcome;
  };
  const Case cases[] = {
      {true, true, {true, true}},
      {true, false, {true, true}},
      {false, true, {true, false}},  // the page plays it through the web view
      {false, false, {false, "output"}},
  };
  std::uint32_t run = 20;
  for (const Case& c : cases) {
    web_audio = c.web_audio;
    // The increment comes first, so the cases use runs 21 to 24 and none meets a run left by the
    // one before.
    json args = start_args(++run);
    // Three plain numbers get past the argument check, as the resolved false shows, and are then
    // turned down by the player.
    if (!c.playable) args["values"] = json::array({1, 2, 3});
    EXPECT_EQ(call("start_audio", args), c.outcome) << c.playable << c.web_audio;
    // Sent after refused starts too, so the outcome is not checked; it only keeps a playing case
    // from running into the next.
    call("control_audio", {{"run", run}, {"control", {{"action", "stop"}}}});
  }
}

TEST_F(PlaybackRoutesTest, AnUnknownActionIsTheReadersErrorAndThePlayerPlaysOn) {
  ASSERT_EQ(call("start_audio", start_args(5)), (std::pair<bool, json>{true, true}));
  auto [resolved, error] = call("control_audio", {{"run", 5}, {"control", {{"action", "pause"}}}});
  EXPECT_FALSE(resolved);
  EXPECT_NE(error.get<std::string>().find("pause"), std::string::npos) << error;
  // Run 5 still takes commands after the error, so the bad action did not end it.
  EXPECT_EQ(call("control_audio", {{"run", 5}, {"control", {{"action", "volume"}, {"level", 0.5}}}}),
            (std::pair<bool, json>{true, true}));
  EXPECT_EQ(call("control_audio", {{"run", 5}, {"control", {{"action", "stop"}}}}), (std::pair<bool, json>{true, true}));
}

}  // namespace
}  // namespace veltano::commands
