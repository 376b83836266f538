// The native player: one thread, "veltano-output", that owns the audio session, answers start,
// control and reset requests, and reports the engine's events to the interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock_jobs.h"
#include "platform/audio_output.h"

namespace veltano::playback {

// Sends one feed packet (a JSON object, fields in order) to the interface over the session's
// channel; returns false once the interface has gone (the session then ends).
using Feed = std::function<bool(const nlohmann::ordered_json& packet)>;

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

class CommandChannel;

class Player {  // shared state; creating it starts the "veltano-output" thread
 public:
  Player();                                                                // real PortAudio output
  explicit Player(std::unique_ptr<platform::AudioOutputFactory> outputs);  // for fault injection
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Blocks until the player thread answers; false if it has gone or dropped the request.
  bool request(Operation operation);
  void reset();  // page load: ends any session, without waiting

  // Beat and stop jobs for the MIDI clock output. Nothing drains them until a MIDI service
  // does; until then jobs past the ring's capacity are dropped.
  ClockJobs& clock_jobs() { return *clock_jobs_; }

 private:
  std::shared_ptr<CommandChannel> channel_;
  std::shared_ptr<ClockJobs> clock_jobs_;
  std::thread thread_;
};

}  // namespace veltano::playback
