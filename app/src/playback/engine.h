// One session's engine stream and the figures the audio thread reports about it. Shared by the
// player thread and the output stream; the stream dies with the last reference.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio_output.h"
#include "veltano/engine.h"

namespace veltano::playback {

class Engine final : public platform::OutputHandler {
 public:
  static constexpr size_t kPieceFrames = 512;
  static constexpr uint32_t kMaxLatencyMicros = 1'000'000;

  explicit Engine(OwnedStream stream) : stream_(std::move(stream)) {}

  VeltanoStream* stream() const { return stream_.get(); }

  // Audio thread.
  void on_data(std::span<float> interleaved, platform::OutputTimes times) noexcept override;
  void on_error(platform::OutputError error) noexcept override;

  uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
  uint32_t xruns() const { return xruns_.load(std::memory_order_relaxed); }
  uint32_t latency_micros() const { return latency_.load(std::memory_order_relaxed); }
  float peak() const;
  bool fault() const { return fault_.load(std::memory_order_relaxed); }

 private:
  void raise_peak(float value) noexcept;

  OwnedStream stream_;
  std::atomic<uint64_t> callbacks_{0};
  std::atomic<uint32_t> xruns_{0};
  std::atomic<uint32_t> latency_{0};
  std::atomic<uint32_t> peak_bits_{0};  // bit pattern of a non-negative float
  std::atomic<bool> fault_{false};
  // Audio thread only.
  bool first_ = true;
  std::array<float, kPieceFrames> scratch_{};

  static_assert(std::atomic<uint64_t>::is_always_lock_free);
  static_assert(std::atomic<uint32_t>::is_always_lock_free);
  static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace veltano::playback
