// The native player: one thread, "veltano-output", that owns the audio session, answers start,
// control and reset requests, and reports the engine's events to the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/audio_output.h"
#include "playback/clock_jobs.h"
#include "playback/feed_packet.h"

namespace veltano::playback {

struct Change {
  std::vector<double> values;  // one song packet
};
struct Jump {
  size_t index = 0;
};
struct Volume {
  float level = 0;
};
struct Stop {};
using Control = std::variant<Change, Jump, Volume, Stop>;

struct Start {
  std::vector<double> values;  // the song packet
  uint32_t seconds = 0;        // time limit, 0 for none
  uint32_t run = 0;
  Feed feed;
  std::optional<uint32_t> midi_session;
};
struct ControlRun {
  uint32_t run = 0;
  Control control;
};
struct Reset {};
using Operation = std::variant<Start, ControlRun, Reset>;

class PlayerQueue;

class Player {  // shared state; creating it starts the "veltano-output" thread
 public:
  // Steps of runs started with a MIDI session go to `clock_jobs`; without it they go nowhere.
  explicit Player(ClockJobSink clock_jobs = {});  // real PortAudio output
  explicit Player(std::unique_ptr<platform::AudioOutputFactory> outputs, ClockJobSink clock_jobs = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Blocks until the player thread answers; false if it has gone or dropped the request.
  bool request(Operation operation);
  void reset();  // page load: ends any session, without waiting

 private:
  std::shared_ptr<PlayerQueue> queue_;
  std::thread thread_;
};

}  // namespace veltano::playback
