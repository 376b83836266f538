// The player's periodic report to the interface over a session's feed channel. Not the engine's
// song `Packet`: this one carries what the engine reported back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltano::playback {

// Sends one feed packet (a JSON object, fields in order) to the interface over the session's
// channel; returns false once the interface has gone (the session then ends).
using Feed = std::function<bool(const nlohmann::ordered_json& packet)>;

// kind, time (s), bar, step, step length (s), tempo (bpm), as the engine drains them.
using FeedEvent = std::array<double, 6>;

struct FeedPacket {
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
nlohmann::ordered_json to_json(const FeedPacket& packet);

}  // namespace veltano::playback
