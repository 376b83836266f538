// The MIDI worker's jobs, in the order of their kinds, and the bounded queue that carries them.
// Queuing never waits: a full queue, or one whose worker has gone, refuses the job.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "playback/clock_jobs.h"
#include "reply_slot.h"

namespace veltano::instrument {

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

class JobQueue {
 public:
  static constexpr std::size_t kCapacity = 512;

  bool try_push(Job job);
  struct Received {
    std::optional<Job> job;
    bool closed = false;  // no senders are left and nothing is queued
  };
  // Waits at most `limit` (zero: does not wait).
  Received receive(std::chrono::steady_clock::duration limit);
  void close_senders();   // the service is going: the worker ends once the queue is empty
  void close_receiver();  // the worker has ended: every later job is refused

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Job> jobs_;
  bool senders_closed_ = false;
  bool receiver_closed_ = false;
};

}  // namespace veltano::instrument
