// The MIDI service over RtMidi's JACK ports, with another JACK program on the other side: what it
// sends arrives as words, and the clock the service sends arrives there. Needs a JACK server
// (scripts/with-midi-server starts one); without it every case is reported as skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "jack_peer.h"
#include "midi/service.h"
#include "platform/jack_midi_input.h"

namespace veltano::midi {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::JackPeer;
using testing::PeerMessage;

// Compares the whole status byte, channel included. Empty messages are passed over before their
// first byte is read.
std::size_t count(const std::vector<PeerMessage>& messages, std::uint8_t status) {
  return std::ranges::count_if(messages, [status](const PeerMessage& m) { return !m.bytes.empty() && m.bytes[0] == status; });
}

class MidiOverJack : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running, so the cases can use the peer without
  // checking that it exists.
  void SetUp() override {
    try {
      peer.emplace("veltano-peer");
    } catch (const std::runtime_error&) {
      GTEST_SKIP() << "no JACK server: run under scripts/with-midi-server";
    }
  }

  std::optional<json> ask(const json& request, Events events = {}) { return service.request(request, std::move(events)); }
  // The answer, or null when the request failed, so that a failing check can still print it.
  json answer(const json& request) { return ask(request).value_or(json()); }
  std::uint32_t id_named(const json& list, const std::string& port) {
    for (const json& entry : list) {
      if (entry["name"].get<std::string>().starts_with(port + " · ")) return entry["id"];
    }
    return 0;
  }
  std::uint32_t open(bool input, bool output) {
    const auto listed = ask({{"action", "ports"}});
    if (!listed) return 0;
    const json& ports = *listed;
    const auto id = ask({{"action", "open"},
                         {"source", input ? id_named(ports["inputs"], peer->output_name()) : 0},
                         {"target", output ? id_named(ports["outputs"], peer->input_name()) : 0}},
                        [this](const nlohmann::ordered_json& event) {
                          std::lock_guard lock(mutex);
                          events.push_back(json::parse(event.dump()));
                          arrived.notify_all();
                          return true;
                        });
    if (!id || !peer->wait_connected(input, output, 5s)) return 0;
    return id->get<std::uint32_t>();
  }
  bool wait_events(std::size_t n) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, 5s, [&] { return events.size() >= n; });
  }

  std::optional<JackPeer> peer;
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<json> events;
  std::atomic<std::uint32_t> generation{0};
  Service service{generation, platform::rtmidi_ports};
};

TEST_F(MidiOverJack, NotesControllersAndClockArriveAsWords) {
  const std::uint32_t id = open(true, false);
  ASSERT_NE(id, 0u);
  const json answered = answer({{"action", "time"}, {"id", id}});
  ASSERT_TRUE(answered.is_number());
  // Read before anything is sent, so no event may carry an earlier time.
  const double opened = answered.get<double>();
  peer->send({0x90, 60, 100});
  peer->send({0xB0, 81, 127});
  peer->send({0x80, 60, 0});  // note-off: not taken
  peer->send({0xF8});
  peer->send({0xC0, 5});
  ASSERT_TRUE(wait_events(4));
  // The wait above ends at the fourth event; this gives a fifth, such as the note-off wrongly let
  // through, time to show up.
  std::this_thread::sleep_for(50ms);
  std::lock_guard lock(mutex);
  ASSERT_EQ(events.size(), 4u);
  // Status and data bytes packed from high to low: 81 is 0x51 and 127 is 0x7F, giving 0xB0517F.
  // The program change has one data byte, so its word ends in 00.
  const std::uint32_t words[] = {0x903C64, 0xB0517F, 0xF80000, 0xC00500};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i]["word"], words[i]);
    EXPECT_EQ(events[i]["closed"], false);
    EXPECT_GE(events[i]["elapsed"].get<double>(), opened);
  }
}

// A SysEx without its F7 ends at the next status byte: the pedal and every note after it count.
TEST_F(MidiOverJack, AnUnterminatedSysExEndsAtTheNextStatusByte) {
  const std::uint32_t id = open(true, false);
  ASSERT_NE(id, 0u);
  peer->send({0xF0, 0x41, 0x42});
  peer->send({0xB0, 0x51, 0x7F});
  const bool pedal = wait_events(1);
  // In batches the worker's queue of 512 keeps up with, each sent once the last has arrived, or
  // once it has gone out when the input has stopped taking them.
  constexpr std::size_t kNotes = 30000, kBatch = 250;
  bool flowing = pedal;
  for (std::size_t sent = 0; sent < kNotes;) {
    for (std::size_t i = 0; i < kBatch; ++i, ++sent) {
      peer->send({0x90, std::uint8_t(sent % 128), std::uint8_t(1 + sent % 127)});
    }
    if (flowing) flowing = wait_events(1 + sent);
    if (!flowing) {
      ASSERT_TRUE(peer->wait_received([&](const auto&) { return peer->sent().size() >= 2 + sent; }, 5s));
    }
  }
  if (!flowing) wait_events(1 + kNotes);
  std::lock_guard lock(mutex);
  std::size_t notes = 0;
  for (std::size_t i = 1; i < events.size(); ++i) {
    if (events[i]["word"] == 0x900000 + (notes % 128) * 256 + 1 + notes % 127) ++notes;
  }
  std::printf("after an unterminated SysEx: the pedal %s, note-ons handled %zu of %zu\n", pedal ? "handled" : "lost",
              notes, kNotes);
  ASSERT_TRUE(pedal);
  EXPECT_EQ(events[0]["word"], 0xB0517F);
  EXPECT_EQ(notes, kNotes);
  EXPECT_EQ(events.size(), 1 + kNotes);
}

TEST_F(MidiOverJack, TheInterfacesClockGoesOutWithStartAndStop) {
  const std::uint32_t id = open(false, true);
  ASSERT_NE(id, 0u);
  // 250 is 0xFA, start; 248 and 252 below are 0xF8, clock, and 0xFC, stop. Start and stop carry no
  // times.
  ASSERT_EQ(ask({{"action", "send"}, {"id", id}, {"byte", 250}, {"times", json::array()}}), json(true));
  const json answered = answer({{"action", "time"}, {"id", id}});
  ASSERT_TRUE(answered.is_number());
  const double now = answered.get<double>();
  json times = json::array();
  // The pulse times are on the session's own clock, in milliseconds, from 20 to 895 ms after now.
  // The lead of 20 ms keeps the first from being past when the request arrives.
  for (int i = 0; i < 8; ++i) times.push_back(now + 20 + 125 * i);  // 20 bpm would be 125 ms apart
  ASSERT_EQ(ask({{"action", "send"}, {"id", id}, {"byte", 248}, {"times", times}}), json(true));
  // The stop must not be asked for before all eight pulses have arrived, or the exact counts below
  // could not hold.
  ASSERT_TRUE(peer->wait_received([](const auto& got) { return count(got, 0xF8) >= 8; }, 5s))
      << count(peer->received(), 0xF8) << " " << json(events).dump() << " ports " << answer({{"action", "ports"}}).dump();
  ASSERT_EQ(ask({{"action", "send"}, {"id", id}, {"byte", 252}, {"times", json::array()}}), json(true));
  ASSERT_TRUE(peer->wait_received([](const auto& got) { return count(got, 0xFC) == 1; }, 5s));
  const auto got = peer->received();
  EXPECT_EQ(got.front().bytes, std::vector<std::uint8_t>{0xFA});
  EXPECT_EQ(count(got, 0xF8), 8u);
  // One start, eight clocks and one stop, as the service counted them, agree with what the peer
  // received.
  EXPECT_EQ(answer({{"action", "ports"}})["sent"], json({1, 8, 1}));
}

// No start is asked for here: the beats alone must bring out exactly one start byte. A quarter
// second at 240 bpm is one quarter, so each step gives 24 pulses.
TEST_F(MidiOverJack, ThePlayersBeatsDriveTheClock) {
  const std::uint32_t id = open(false, true);
  ASSERT_NE(id, 0u);
  const auto now = std::chrono::steady_clock::now();
  for (int step = 0; step < 4; ++step) {
    // The steps share one reference and differ in their offset, so their spacing does not depend
    // on when each job is submitted.
    ASSERT_TRUE(service.submit(playback::BeatJob{.reference = now, .session = id, .driver = 2, .offset = 0.05 + 0.25 * step, .span = 0.25, .tempo = 240}));
  }
  ASSERT_TRUE(peer->wait_received([](const auto& got) { return count(got, 0xF8) >= 24; }, 5s));
  // Only the first quarter's pulses have been waited for, so the stop may come while later steps
  // are still to be played. It names the same driver as the beats.
  ASSERT_TRUE(service.submit(playback::StopJob{.session = id, .driver = 2}));
  // The message is built only on failure. The lock lives inside the lambda and is released before
  // the ports are asked for.
  ASSERT_TRUE(peer->wait_received([](const auto& got) { return count(got, 0xFC) == 1; }, 5s)) << [this] {
    std::lock_guard lock(mutex);
    return json(events).dump();
  }() << " ports " << answer({{"action", "ports"}}).dump();
  EXPECT_EQ(count(peer->received(), 0xFA), 1u);
}

TEST_F(MidiOverJack, APortThatGoesAwayClosesTheSession) {
  const std::uint32_t id = open(true, false);
  ASSERT_NE(id, 0u);
  peer->unplug_output();
  ASSERT_TRUE(wait_events(1));
  std::lock_guard lock(mutex);
  // The closing event has the same fields as a message, with elapsed and word set to 0. Comparing
  // the whole object also catches a missing or extra field.
  EXPECT_EQ(events.back(), json({{"id", id}, {"closed", true}, {"elapsed", 0}, {"word", 0}}));
}

// The port itself: when its handler cannot keep up, what its queue cannot hold is told as an empty
// message, after the messages it did hold, in order.
TEST_F(MidiOverJack, AnInputThatCannotKeepUpTellsOfWhatWasLost) {
  // Declared so that on any way out the handler is let go, then the port closed, then the rest.
  std::mutex held;
  std::mutex got_mutex;
  std::vector<std::vector<std::uint8_t>> got;
  std::unique_ptr<platform::MidiInputPort> port;
  try {
    port = platform::open_jack_input("veltano-lossy", peer->output_name());
  } catch (const platform::MidiPortError& error) {
    FAIL() << error.what();
  }
  std::unique_lock hold(held);
  ASSERT_TRUE(peer->wait_connected(true, false, 5s));
  port->listen([&](std::span<const std::uint8_t> bytes, double) {
    {
      std::lock_guard lock(got_mutex);
      got.emplace_back(bytes.begin(), bytes.end());
    }
    std::lock_guard wait(held);  // the first message holds the port until the test lets go
  });
  const auto gone_out = [&](std::size_t n) {
    for (int i = 0; i < 2500; ++i) {
      if (peer->sent().size() >= n) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  };
  constexpr std::size_t kSent = 6000, kBatch = 500;
  for (std::size_t sent = 0; sent < kSent;) {
    // A batch a cycle, well within what a JACK MIDI buffer holds.
    for (std::size_t i = 0; i < kBatch; ++i, ++sent) peer->send({0xB0, std::uint8_t(sent % 128), std::uint8_t(sent / 128)});
    ASSERT_TRUE(gone_out(sent));
  }
  // The server runs synchronously: once the peer has sent in a later cycle, the port has read
  // every batch of the earlier ones.
  peer->send({0xFE});
  ASSERT_TRUE(gone_out(kSent + 1));
  hold.unlock();
  for (int i = 0; i < 2500; ++i) {
    {
      std::lock_guard lock(got_mutex);
      if (!got.empty() && got.back().empty()) break;
    }
    std::this_thread::sleep_for(2ms);
  }
  port.reset();
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(got.back().empty()) << got.size() << " messages, the last not empty";
  EXPECT_LT(got.size(), kSent);
  for (std::size_t i = 0; i + 1 < got.size(); ++i) {
    ASSERT_EQ(got[i], (std::vector<std::uint8_t>{0xB0, std::uint8_t(i % 128), std::uint8_t(i / 128)})) << "at " << i;
  }
}

}  // namespace
}  // namespace veltano::midi
