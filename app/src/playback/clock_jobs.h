// Work the player hands to the MIDI clock output: one beat job per step it plays for a run with
// a MIDI session, and a stop job when that run's session ends.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>

namespace veltano::playback {

struct BeatJob {
  uint32_t session = 0;
  uint32_t driver = 0;  // the run number
  std::chrono::steady_clock::time_point reference;
  double offset = 0;  // seconds from reference until the step is heard
  double span = 0;    // step length in seconds
  double tempo = 0;   // bpm
};

struct StopJob {
  uint32_t session = 0;
  uint32_t driver = 0;
};

using ClockJob = std::variant<BeatJob, StopJob>;

// A fixed ring between one producer (the player thread) and one consumer (the MIDI clock output).
// Neither side ever waits: a push onto a full ring drops the job and says so.
class ClockJobs {
 public:
  static constexpr size_t kCapacity = 512;

  bool try_push(const ClockJob& job);
  std::optional<ClockJob> try_pop();

 private:
  std::array<ClockJob, kCapacity + 1> slots_{};
  std::atomic<size_t> head_{0};  // next slot to pop; written by the consumer
  std::atomic<size_t> tail_{0};  // next slot to fill; written by the producer
};

}  // namespace veltano::playback
