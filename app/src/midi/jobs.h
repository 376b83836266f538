// The MIDI worker's jobs, in the order of their kinds, and the bounded queue that carries them.
// Queuing never waits: a full queue, or one whose worker has gone, refuses the job.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <variant>

#include "closable_queue.h"
#include "midi/reply_slot.h"
#include "playback/clock_jobs.h"

namespace veltano::midi {

// A session's events channel to the page; false once the page is gone.
using Events = std::function<bool(const nlohmann::ordered_json& event)>;

struct RequestJob {
  nlohmann::json request;
  ReplySlot<nlohmann::json>::Sender reply;
  std::uint32_t generation = 0;
  Events events;  // empty when the request came without a channel
};

struct InputJob {
  double time = 0;  // ms since the input port was opened
  std::uint32_t session = 0;
  std::uint32_t word = 0;
};

struct ResetJob {};

struct ShutdownJob {
  ReplySlot<bool>::Sender acknowledgement;
};

using Job = std::variant<RequestJob, InputJob, playback::BeatJob, playback::StopJob, ResetJob, ShutdownJob>;

// Bounded so a flood of input or clock jobs cannot grow without end; a full queue refuses.
using JobQueue = ClosableQueue<Job, 512>;

}  // namespace veltano::midi
