// The MIDI service through its request surface, over ports a test plays: hot-plugging, failures,
// reloads, input delivery and the clock output's rules.
#include "midi/service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "midi/devices.h"
#include "scripted_ports.h"

namespace veltano::midi {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A session's events channel as the page holds it.
class EventLog {
 public:
  Events events(bool deliverable = true) {
    return [this, deliverable](const nlohmann::ordered_json& event) {
      std::lock_guard lock(mutex_);
      events_.push_back(json::parse(event.dump()));
      changed_.notify_all();
      return deliverable;
    };
  }
  bool wait_for(const std::function<bool(const std::vector<json>&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return done(events_); });
  }
  bool wait_for_word(std::uint32_t word) {
    return wait_for([word](const auto& all) { return std::ranges::any_of(all, [word](const json& e) { return e["word"] == word; }); });
  }
  bool wait_closed() {
    return wait_for([](const auto& all) { return std::ranges::any_of(all, [](const json& e) { return e["closed"] == true; }); });
  }
  std::vector<json> all() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::size_t closed_count() {
    const auto events = all();
    return std::ranges::count_if(events, [](const json& e) { return e["closed"] == true; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<json> events_;
};

class MidiService : public ::testing::Test {
 protected:
  MidiService() {
    script->inputs = {{.identifier = "in-a", .name = "Keys", .enabled = true},
                      {.identifier = "in-b", .name = "Pads", .enabled = true}};
    script->outputs = {{.identifier = "out-a", .name = "Synth", .enabled = true}};
  }

  std::optional<json> ask(const json& request, Events events = {}) { return service.request(request, std::move(events)); }
  json ports() {
    auto answer = ask({{"action", "ports"}});
    return answer ? *answer : json();
  }
  // The id of the port named `name` in the last scan.
  static std::uint32_t id_of(const json& ports, const char* list, const std::string& name) {
    for (const json& port : ports[list]) {
      if (port["name"].get<std::string>().starts_with(name)) return port["id"];
    }
    return 0;
  }
  // Scans, then opens Keys and/or Synth.
  std::uint32_t open(bool input, bool output, Events events) {
    const json listed = ports();
    auto id = ask({{"action", "open"},
                   {"source", input ? id_of(listed, "inputs", "Keys") : 0},
                   {"target", output ? id_of(listed, "outputs", "Synth") : 0}},
                  std::move(events));
    return id ? id->get<std::uint32_t>() : 0;
  }
  std::optional<json> send(std::uint32_t id, int byte, json times = json::array()) {
    return ask({{"action", "send"}, {"id", id}, {"byte", byte}, {"times", std::move(times)}});
  }
  double clock(std::uint32_t id) { return ask({{"action", "time"}, {"id", id}}).value_or(-1); }
  std::size_t sent(std::uint8_t byte) {
    const auto all = script->sent_bytes();
    return std::ranges::count(all, Bytes{byte});
  }

  EventLog log;  // outlives the service, whose end closes the session
  std::shared_ptr<testing::PortScript> script = std::make_shared<testing::PortScript>();
  std::atomic<std::uint32_t> generation{0};
  Service service{generation, [script = script] { return std::make_unique<testing::ScriptedPorts>(script); }};
};

TEST_F(MidiService, PortsListBothKindsWithFreshIds) {
  const json first = ports();
  ASSERT_EQ(first["inputs"].size(), 2u);
  EXPECT_EQ(first["inputs"][0]["name"], "Keys · 1");
  EXPECT_EQ(first["inputs"][1]["name"], "Pads · 2");
  EXPECT_EQ(first["outputs"][0]["name"], "Synth · 1");
  EXPECT_EQ(first["active"], 0);
  EXPECT_EQ(first["sent"], json({0, 0, 0}));
  const json second = ports();
  EXPECT_NE(second["inputs"][0]["id"], first["inputs"][0]["id"]) << "ids are new at every scan";
  EXPECT_FALSE(first["inputs"][0].contains("identifier"));
}

TEST_F(MidiService, OpenIsRefused) {
  const json stale = ports();
  const json listed = ports();
  const std::uint32_t keys = id_of(listed, "inputs", "Keys"), synth = id_of(listed, "outputs", "Synth");
  const struct {
    const char* why;
    json request;
    bool events;
  } cases[] = {
      {"both ids 0", {{"action", "open"}, {"source", 0}, {"target", 0}}, true},
      {"an id of an earlier scan", {{"action", "open"}, {"source", id_of(stale, "inputs", "Keys")}, {"target", 0}}, true},
      {"an output's id as the source", {{"action", "open"}, {"source", synth}, {"target", 0}}, true},
      {"an input's id as the target", {{"action", "open"}, {"source", 0}, {"target", keys}}, true},
      {"no events channel", {{"action", "open"}, {"source", keys}, {"target", synth}}, false},
      {"no target", {{"action", "open"}, {"source", keys}}, true},
      {"an id as text", {{"action", "open"}, {"source", std::to_string(keys)}, {"target", 0}}, true},
      {"a negative id", {{"action", "open"}, {"source", -1}, {"target", synth}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ask(c.request, c.events ? log.events() : Events{})) << c.why;
  }
  EXPECT_EQ(ports()["active"], 0);
  ASSERT_NE(open(true, false, log.events()), 0u);
  const json open_now = ports();
  EXPECT_FALSE(ask({{"action", "open"}, {"source", 0}, {"target", id_of(open_now, "outputs", "Synth")}}, log.events()))
      << "while a session is open";
}

TEST_F(MidiService, PortsDoNotRescanWhileASessionIsOpen) {
  const std::uint32_t id = open(true, true, log.events());
  ASSERT_NE(id, 0u);
  const int scans = script->scans;
  const json before = ports();
  {
    std::lock_guard lock(script->mutex);
    script->inputs.push_back({.identifier = "in-c", .name = "Drums", .enabled = true});
  }
  const json during = ports();
  EXPECT_EQ(script->scans, scans);
  EXPECT_EQ(during["inputs"], before["inputs"]);
  EXPECT_EQ(during["active"], id);
  ASSERT_EQ(ask({{"action", "close"}, {"id", id}}), json(true));
  const json after = ports();
  EXPECT_GT(script->scans, scans);
  EXPECT_EQ(after["inputs"].size(), 3u);
  EXPECT_EQ(after["active"], 0);
}

TEST_F(MidiService, CloseOfAnUnknownIdAnswersTrueAndChangesNothing) {
  const std::uint32_t id = open(true, false, log.events());
  ASSERT_NE(id, 0u);
  EXPECT_EQ(ask({{"action", "close"}, {"id", id + 100}}), json(true));
  EXPECT_GE(clock(id), 0);
  EXPECT_FALSE(ask({{"action", "time"}, {"id", id + 100}}));
  EXPECT_EQ(log.closed_count(), 0u);
  EXPECT_EQ(ports()["active"], id);
}

TEST_F(MidiService, InputMessagesReachThePageAsWords) {
  const std::uint32_t id = open(true, false, log.events());
  ASSERT_NE(id, 0u);
  const struct {
    Bytes bytes;
    std::optional<std::uint32_t> word;
  } cases[] = {
      {{0x90, 60, 0}, 0x903C00}, {{0x80, 60, 64}, std::nullopt}, {{0xC0, 5}, 0xC00500},
      {{0xF8}, 0xF80000},        {{0xE0, 0, 64}, std::nullopt},  {{0xB0, 81, 127}, 0xB0517F},
  };
  std::uint32_t marker = 0xB00000;
  for (const auto& c : cases) {
    // A marker after each message shows when the worker has taken it.
    ASSERT_TRUE(script->arrive("in-a", c.bytes, 1));
    ASSERT_TRUE(script->arrive("in-a", {0xB0, 0, std::uint8_t(++marker & 0x7F)}, 2));
    ASSERT_TRUE(log.wait_for_word(marker));
    const auto events = log.all();
    const json& taken = events[events.size() - 2];
    if (c.word) {
      EXPECT_EQ(taken["word"], *c.word) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(taken, json({{"id", id}, {"closed", false}, {"elapsed", 1.0}, {"word", *c.word}}));
    } else {
      EXPECT_EQ(taken["word"], marker - 1) << ::testing::PrintToString(c.bytes) << " was delivered";
    }
  }
}

TEST_F(MidiService, MessagesStampedOutsideTheSessionClockAreDropped) {
  const std::uint32_t id = open(true, false, log.events());
  ASSERT_NE(id, 0u);
  const double now = clock(id);
  ASSERT_TRUE(script->arrive("in-a", {0x90, 1, 1}, now + 5000));
  ASSERT_TRUE(script->arrive("in-a", {0x90, 2, 1}, -1));
  ASSERT_TRUE(script->arrive("in-a", {0x90, 3, 1}, now + 1500));
  ASSERT_TRUE(log.wait_for_word(0x900301));
  ASSERT_EQ(log.all().size(), 1u);
}

TEST_F(MidiService, UnpluggingTheInputClosesTheSessionOnce) {
  const std::uint32_t id = open(true, true, log.events());
  ASSERT_NE(id, 0u);
  script->unplug("in-a");
  ASSERT_TRUE(log.wait_closed());
  EXPECT_EQ(log.all().back(), json({{"id", id}, {"closed", true}, {"elapsed", 0}, {"word", 0}}));
  EXPECT_EQ(ports()["active"], 0);
  EXPECT_EQ(log.closed_count(), 1u);
  std::lock_guard lock(script->mutex);
  EXPECT_EQ(script->open_inputs, 0);
  EXPECT_EQ(script->open_outputs, 0);
  EXPECT_TRUE(script->listening.empty());
}

TEST_F(MidiService, AReloadMakesTheOldPagesWorkFail) {
  const std::uint32_t id = open(true, true, log.events());
  ASSERT_NE(id, 0u);
  const std::uint32_t old_page = generation.load();
  service.page_started();
  ASSERT_TRUE(log.wait_closed());
  ReplySlot<json> reply;
  ASSERT_TRUE(service.submit(RequestJob{.request = {{"action", "ports"}}, .reply = reply.sender(), .generation = old_page, .events = {}}));
  EXPECT_FALSE(reply.wait());
  EXPECT_FALSE(ask({{"action", "time"}, {"id", id}}));
  const int scans = script->scans;
  EXPECT_EQ(ports()["active"], 0);
  EXPECT_GT(script->scans, scans) << "the new page's first scan";
}

TEST_F(MidiService, NamesAreCleanedCutAndNumbered) {
  const std::string hundred(100, 'x');
  script->inputs = {{.identifier = "off", .name = "Off", .enabled = false},
                    {.identifier = "long", .name = "\t Drum\x01 " + hundred + "\n", .enabled = true}};
  const json listed = ports();
  ASSERT_EQ(listed["inputs"].size(), 1u);
  // " Drum " and 74 x make the first 80 printable characters; the leading space is trimmed.
  EXPECT_EQ(listed["inputs"][0]["name"], "Drum " + std::string(74, 'x') + " · 2");
  const struct {
    std::string display;
    std::string name;
  } cases[] = {
      {"Keys\x7f", "Keys · 3"},
      {"\xc2\x85Ki\xc2\x9fs\xc2\xa0", "Kis · 3"},  // C1 controls removed, no-break space trimmed
      {std::string(79, 'a') + "é!", std::string(79, 'a') + "é · 3"},
      {"   ", " · 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(port_name(c.display, 3), c.name) << c.display;
}

TEST_F(MidiService, AFailingScanKeepsTheLastLists) {
  const json listed = ports();
  script->fail_scan = true;  // the worker is idle between requests
  EXPECT_FALSE(ask({{"action", "ports"}}));
  script->fail_scan = false;
  EXPECT_TRUE(ask({{"action", "open"}, {"source", id_of(listed, "inputs", "Pads")}, {"target", 0}}, log.events()));
}

TEST_F(MidiService, AFailedOpenLeavesNothingOpen) {
  for (bool* fault : {&script->fail_open, &script->fail_listen}) {
    *fault = true;
    EXPECT_EQ(open(true, true, log.events()), 0u);
    *fault = false;
    std::lock_guard lock(script->mutex);
    EXPECT_EQ(script->open_inputs, 0);
    EXPECT_EQ(script->open_outputs, 0);
  }
  EXPECT_EQ(log.closed_count(), 0u);
  EXPECT_NE(open(true, true, log.events()), 0u);
}

TEST_F(MidiService, AnUndeliverableEventClosesTheSession) {
  const std::uint32_t id = open(true, false, log.events(false));
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(script->arrive("in-a", {0xFA}, 1));
  ASSERT_TRUE(log.wait_closed());
  EXPECT_FALSE(ask({{"action", "time"}, {"id", id}}));
}

// A port whose own queue overflowed says so with an empty message: as a failed queuing, the
// session ends. (The loss is a flag the worker reads before its queued jobs, so the test lets the
// message before it through first.)
TEST_F(MidiService, MessagesLostByThePortCloseTheSession) {
  const std::uint32_t id = open(true, false, log.events());
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(script->arrive("in-a", {0x90, 1, 1}, 1));
  ASSERT_TRUE(log.wait_for_word(0x900101));
  ASSERT_TRUE(script->arrive("in-a", {}, 0));
  ASSERT_TRUE(log.wait_closed());
  const auto events = log.all();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["word"], 0x900101);
  EXPECT_EQ(events[1], json({{"id", id}, {"closed", true}, {"elapsed", 0}, {"word", 0}}));
}

TEST_F(MidiService, AFullQueueFailsAndDropsTheSession) {
  const std::uint32_t id = open(true, true, log.events());
  ASSERT_NE(id, 0u);
  script->hold(true);
  auto start = std::async(std::launch::async, [&] { return send(id, 250); });
  script->wait_until_held();
  std::size_t queued = 0;
  while (service.submit(InputJob{.time = 1, .session = id, .word = 0xF80000})) ++queued;
  EXPECT_EQ(queued, JobQueue::kCapacity);
  EXPECT_EQ(generation.load(), 1u);
  script->hold(false);
  EXPECT_EQ(start.get(), json(true));
  ASSERT_TRUE(log.wait_closed());
  // The closed event can come before the worker has worked through the queued jobs, and until then
  // a request finds the queue full.
  json listed;
  for (int tries = 0; tries < 500 && listed.is_null(); ++tries) {
    listed = ports();
    if (listed.is_null()) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(listed["active"], 0);
}

TEST_F(MidiService, SendsThatBreakTheRulesCloseTheSession) {
  const struct {
    const char* why;
    std::vector<std::pair<int, json>> sends;  // the last one breaks a rule
  } cases[] = {
      {"a clock before start", {{248, {100}}}},
      {"start with times", {{250, {1}}}},
      {"clear with times", {{0, {1}}}},
      {"another byte", {{251, json::array()}}},
      {"no times", {{250, nullptr}}},
      {"a batch going back", {{250, json::array()}, {248, {200, 100}}}},
  };
  for (const auto& c : cases) {
    EventLog events;
    const std::uint32_t id = open(false, true, events.events());
    ASSERT_NE(id, 0u);
    for (std::size_t i = 0; i < c.sends.size(); ++i) {
      json request = {{"action", "send"}, {"id", id}, {"byte", c.sends[i].first}};
      if (!c.sends[i].second.is_null()) request["times"] = c.sends[i].second;
      EXPECT_EQ(ask(request).has_value(), i + 1 < c.sends.size()) << c.why;
    }
    EXPECT_TRUE(events.wait_closed()) << c.why;
    EXPECT_EQ(ports()["active"], 0) << c.why;
  }
}

TEST_F(MidiService, SendsThatMissTheSessionLeaveItAlone) {
  const std::uint32_t input_only = open(true, false, log.events());
  EXPECT_FALSE(send(input_only, 250));
  EXPECT_FALSE(send(input_only + 1, 250));
  EXPECT_EQ(ports()["active"], input_only);
  EXPECT_EQ(log.closed_count(), 0u);
}

TEST_F(MidiService, TheInterfaceDrivesStartPulsesAndStop) {
  const std::uint32_t id = open(false, true, log.events());
  ASSERT_EQ(send(id, 250), json(true));
  const double now = clock(id);
  json times = json::array();
  // 250 ms apart, so a busy machine cannot make one a whole interval late.
  for (int i = 0; i < 5; ++i) times.push_back(now + 10 + 250 * i);
  ASSERT_EQ(send(id, 248, times), json(true));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (sent(0xF8) < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(sent(0xF8), 5u);
  ASSERT_EQ(send(id, 0), json(true));
  ASSERT_EQ(send(id, 252), json(true));
  EXPECT_EQ(ports()["sent"], json({1, 5, 1}));
  EXPECT_EQ(log.closed_count(), 0u);
}

TEST_F(MidiService, TheNativePlayerDrivesTheClockAndOnlyItStopsIt) {
  const std::uint32_t id = open(false, true, log.events());
  ASSERT_NE(id, 0u);
  const auto beat = [&](double tempo) {
    return playback::BeatJob{.reference = std::chrono::steady_clock::now(), .session = id, .driver = 3, .offset = 0.01, .span = 0.5, .tempo = tempo};
  };
  ASSERT_TRUE(service.submit(beat(120)));
  ASSERT_TRUE(service.submit(playback::StopJob{.session = id, .driver = 4}));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (sent(0xF8) < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(sent(0xFA), 1u);
  EXPECT_GE(sent(0xF8), 3u) << "another run's stop is ignored";
  EXPECT_EQ(sent(0xFC), 0u);
  ASSERT_TRUE(service.submit(playback::StopJob{.session = id, .driver = 3}));
  EXPECT_EQ(ports()["sent"][2], 1);
  EXPECT_EQ(sent(0xFC), 1u);
  ASSERT_TRUE(service.submit(beat(120)));
  EXPECT_FALSE(send(id, 248, {clock(id) + 10})) << "the interface may not mix its clock in";
  ASSERT_TRUE(log.wait_closed());

  for (const double tempo : {9.9, 400.1}) {
    EventLog events;
    const std::uint32_t next = open(false, true, events.events());
    ASSERT_TRUE(service.submit(playback::BeatJob{.reference = std::chrono::steady_clock::now(), .session = next, .driver = 5, .offset = 0, .span = 0.5, .tempo = tempo}));
    EXPECT_TRUE(events.wait_closed()) << tempo;
  }
}

TEST_F(MidiService, ShutdownStopsTheClockAndClosesTheSession) {
  const std::uint32_t id = open(false, true, log.events());
  ASSERT_EQ(send(id, 250), json(true));
  service.shutdown();
  EXPECT_EQ(sent(0xFC), 1u);
  ASSERT_TRUE(log.wait_closed());
  std::lock_guard lock(script->mutex);
  EXPECT_EQ(script->open_outputs, 0);
}

TEST(MidiServiceWithoutPorts, EveryRequestFails) {
  std::atomic<std::uint32_t> generation{0};
  Service service(generation, []() -> std::unique_ptr<platform::MidiPorts> { throw platform::MidiPortError("none"); });
  EXPECT_FALSE(service.request({{"action", "ports"}}, {}));
  EXPECT_FALSE(service.submit(ResetJob{}));
}

TEST(MidiIds, OneCounterSkipsZero) {
  const struct {
    std::uint32_t counter, next;
  } cases[] = {{0, 1}, {41, 42}, {4294967294u, 4294967295u}, {4294967295u, 1}};
  for (auto c : cases) EXPECT_EQ(next_id(c.counter), c.next);
}

}  // namespace
}  // namespace veltano::midi
