// Work the player hands to the MIDI clock output: one beat job per step it plays for a run with
// a MIDI session, and a stop job when that run's session ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <variant>

namespace veltano::playback {

struct BeatJob {
  std::chrono::steady_clock::time_point reference;
  uint32_t session = 0;
  uint32_t driver = 0;  // the run number
  double offset = 0;    // seconds from reference until the step is heard
  double span = 0;      // step length in seconds
  double tempo = 0;     // bpm
};

struct StopJob {
  uint32_t session = 0;
  uint32_t driver = 0;
};

using ClockJob = std::variant<BeatJob, StopJob>;

// Called on the player thread; it must queue without waiting and may drop the job.
using ClockJobSink = std::function<void(const ClockJob& job)>;

}  // namespace veltano::playback
