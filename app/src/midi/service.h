// The MIDI service: one worker thread, "veltano-midi", fed by a bounded queue of 512 jobs, that
// lists the ports, keeps at most one session, delivers its input to the page and sends its clock.
// Stale work is refused by the generation counter, advanced on every page start and whenever a job
// cannot be queued.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "midi/jobs.h"
#include "platform/midi_ports.h"

namespace veltano::midi {

class Service {
 public:
  // Makes the queue and starts the worker, which makes its ports on its own thread and ends at
  // once (refusing every later job) when they cannot be made.
  Service(std::atomic<std::uint32_t>& generation, std::function<std::unique_ptr<platform::MidiPorts>()> ports);
  ~Service();  // the worker ends once it has taken what is queued
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // One request of the page; waits for the answer. Nothing when it failed.
  std::optional<nlohmann::json> request(const nlohmann::json& request, Events events);
  // True when queued. A failure advances the generation and queues a reset.
  bool submit(Job job);
  // Closes the session (sending stop first), waiting for the worker at most 300 ms.
  void shutdown();
  // A page starts loading: its predecessor's session and requests are stale.
  void page_started();

 private:
  std::atomic<std::uint32_t>& generation_;
  std::shared_ptr<JobQueue> queue_ = std::make_shared<JobQueue>();
  std::thread thread_;
};

// The process's service over the system's MIDI ports, created by the first request of the page.
std::optional<nlohmann::json> request(const nlohmann::json& request, Events events);
// These reach the service only when it exists.
bool submit(Job job);
void shutdown();
void page_started();

}  // namespace veltano::midi
