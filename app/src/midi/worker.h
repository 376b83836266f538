// The MIDI worker's state and loop, on the "veltano-midi" thread: it owns every port, the one
// session and its clock output, and carries out the jobs of the queue.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "midi/clock.h"
#include "midi/devices.h"
#include "midi/jobs.h"

namespace veltano::midi {

using Clock = std::chrono::steady_clock;

struct Session {
  std::uint32_t id = 0;
  std::uint32_t generation = 0;
  Clock::time_point origin;
  Events events;
  std::shared_ptr<std::atomic<bool>> changed;  // set from other threads
  std::vector<std::unique_ptr<platform::MidiDeviceWatch>> watches;
  std::unique_ptr<platform::MidiInputPort> input;  // listening while set
  std::unique_ptr<ClockOutput> output;

  double clock(Clock::time_point now = Clock::now()) const;  // ms since the origin
};

class Worker {
 public:
  // `submit` queues a job from another thread (the input handler's); false when it failed.
  Worker(JobQueue& queue, std::atomic<std::uint32_t>& generation, std::unique_ptr<platform::MidiPorts> ports,
         std::function<bool(Job)> submit);
  ~Worker();
  void run();  // until the queue has no senders left

 private:
  void pass();
  Clock::duration wait_limit() const;
  void handle(Job& job);
  void handle(RequestJob& job);
  void handle(InputJob& job);
  void handle(playback::BeatJob& job);
  void handle(playback::StopJob& job);
  void handle(ResetJob& job);
  void handle(ShutdownJob& job);

  std::optional<nlohmann::json> carry_out(const nlohmann::json& request, Events& events);
  std::optional<nlohmann::json> ports();
  std::optional<nlohmann::json> open(const nlohmann::json& request, Events& events);
  std::optional<nlohmann::json> send(const nlohmann::json& request);
  std::optional<Session> build(const Port* source, const Port* target, Events events);

  ClockOutput* output_of(std::uint32_t id);
  void close_session();

  JobQueue& queue_;
  std::atomic<std::uint32_t>& generation_;
  std::unique_ptr<platform::MidiPorts> ports_;
  std::function<bool(Job)> submit_;
  std::optional<Session> session_;
  std::vector<Port> inputs_;
  std::vector<Port> outputs_;
  std::uint32_t counter_ = 0;
};

}  // namespace veltano::midi
