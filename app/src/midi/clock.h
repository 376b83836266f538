// The MIDI clock output of a session: start, 24 clock pulses per quarter note, stop. Pulses are
// planned ahead (from the native player's steps or the interface's batches) and sent when due by
// the MIDI worker thread, which owns everything here.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "platform/midi_ports.h"

namespace veltano::midi {

inline constexpr std::uint8_t kClock = 0xF8;
inline constexpr std::uint8_t kStart = 0xFA;
inline constexpr std::uint8_t kStop = 0xFC;

// A message word (status × 65536 + data1 × 256 + data2) for the input messages the interface
// takes: note-on, control change, program change, clock, start and stop, each with its exact
// length and data bytes below 0x80. Nothing for everything else.
std::optional<std::uint32_t> pack(std::span<const std::uint8_t> bytes);

struct Pulse {
  double time = 0;      // ms on the session clock
  double interval = 0;  // ms to the next pulse of its train
};

// The pulse schedule.
class PulsePlan {
 public:
  static constexpr std::size_t kCapacity = 4096;
  static constexpr std::size_t kBatch = 256;

  // One step heard at `time` (ms) lasting `span` seconds at `tempo` bpm.
  bool beat(double time, double span, double tempo);
  // Pulse times computed by the interface, given at `now` (ms).
  bool enqueue(double now, std::span<const double> times);
  // Removes the pulses due at `now` and gives the last of them.
  std::optional<Pulse> take_due(double now);
  void clear();

  const std::deque<Pulse>& queue() const { return queue_; }
  double carry() const { return carry_; }

 private:
  bool anchored_ = false;
  double expected_ = 0;
  std::deque<Pulse> queue_;
  double carry_ = 0;
};

struct ClockCounters {
  std::uint64_t starts = 0;
  std::uint64_t clocks = 0;
  std::uint64_t stops = 0;
};

class ClockOutput {
 public:
  explicit ClockOutput(std::unique_ptr<platform::MidiOutputPort> port);
  ~ClockOutput();  // stops (ignoring a failure), then closes the port
  ClockOutput(const ClockOutput&) = delete;
  ClockOutput& operator=(const ClockOutput&) = delete;

  // Both throw platform::MidiPortError when the port fails to send.
  void start(std::uint32_t driver);
  void stop();
  // Clears the plan without sending anything; a started output stays started.
  void clear();
  // Sends at most one due pulse; false when sending failed.
  bool serve(double now);

  PulsePlan& plan() { return plan_; }
  bool started() const { return started_; }
  std::uint32_t driver() const { return driver_; }
  const ClockCounters& counters() const { return counters_; }

 private:
  PulsePlan plan_;
  bool sent_any_ = false;
  double last_sent_ = 0;
  bool started_ = false;
  std::uint32_t driver_ = 0;  // 0 the interface, otherwise the native player's run
  std::unique_ptr<platform::MidiOutputPort> port_;
  ClockCounters counters_;
};

}  // namespace veltano::midi
