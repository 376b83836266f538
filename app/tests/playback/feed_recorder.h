// Collects the feed packets a session sends, with the time each arrived.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "playback/feed_packet.h"

namespace veltano::playback::testing {

struct Received {
  nlohmann::ordered_json packet;
  std::chrono::steady_clock::time_point at;
};

class FeedRecorder {
 public:
  // The feed to hand to a start; it answers `open` (false simulates a closed interface).
  Feed feed() {
    return [this](const nlohmann::ordered_json& packet) {
      std::lock_guard lock(mutex_);
      packets_.push_back({packet, std::chrono::steady_clock::now()});
      arrived_.notify_all();
      return open_;
    };
  }

  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }

  std::vector<Received> packets() {
    std::lock_guard lock(mutex_);
    return packets_;
  }

  // Waits until the packets so far satisfy done; false after timeout.
  bool wait_until(const std::function<bool(const std::vector<Received>&)>& done,
                  std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return done(packets_); });
  }

  bool wait_for_count(size_t count, std::chrono::milliseconds timeout) {
    return wait_until([count](const auto& packets) { return packets.size() >= count; }, timeout);
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Received> packets_;
  bool open_ = true;
};

}  // namespace veltano::playback::testing
