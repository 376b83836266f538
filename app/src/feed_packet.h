// The player's periodic report to the interface over a session's feed channel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltano::playback {

// kind, time (s), bar, step, step length (s), tempo (bpm), as the engine drains them.
using FeedEvent = std::array<double, 6>;

struct Packet {
  uint32_t run = 0;
  double position = 0;  // seconds of audio delivered when drained
  double latency = 0;   // seconds
  uint64_t missing = 0;
  std::vector<FeedEvent> events;
  bool failed = false;  // sent as reason 1; null otherwise
  uint64_t callbacks = 0;
  float peak = 0;
  uint32_t xruns = 0;
};

// Fields in the order the interface reads them.
nlohmann::ordered_json to_json(const Packet& packet);

}  // namespace veltano::playback
