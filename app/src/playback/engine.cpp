#include "playback/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace veltano::playback {

void Engine::on_data(std::span<float> interleaved, platform::OutputTimes times) noexcept {
  // The first buffer of a stream goes out silent: it may be played before the device settles.
  if (first_) {
    first_ = false;
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
    return;
  }
  const size_t frames = interleaved.size() / platform::kOutputChannels;
  float loudest = 0;
  for (size_t done = 0; done < frames;) {
    const size_t piece = std::min(kPieceFrames, frames - done);
    veltano_render(stream_.get(), scratch_.data(), piece);
    float* out = interleaved.data() + done * platform::kOutputChannels;
    for (size_t i = 0; i < piece; ++i) {
      const float sample = scratch_[i];
      out[2 * i] = sample;
      out[2 * i + 1] = sample;
      const float magnitude = std::fabs(sample);
      if (magnitude > loudest) loudest = magnitude;  // false for NaN, which is skipped
    }
    done += piece;
  }
  raise_peak(loudest);
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  const double micros = (times.playback - times.callback) * 1e6;
  // Written as a negation so that NaN also lands on 0.
  const double bounded = !(micros > 0) ? 0.0 : std::min(micros, double{kMaxLatencyMicros});
  latency_.store(static_cast<uint32_t>(bounded), std::memory_order_relaxed);
}

void Engine::on_error(platform::OutputError error) noexcept {
  switch (error) {
    case platform::OutputError::realtime_refused:
      return;
    case platform::OutputError::xrun:
      xruns_.fetch_add(1, std::memory_order_relaxed);
      return;
    case platform::OutputError::fatal:
      fault_.store(true, std::memory_order_relaxed);
      return;
  }
}

float Engine::peak() const {
  return std::bit_cast<float>(peak_bits_.load(std::memory_order_relaxed));
}

// Non-negative floats order like their bit patterns, so the comparison runs on the bits.
void Engine::raise_peak(float value) noexcept {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  uint32_t current = peak_bits_.load(std::memory_order_relaxed);
  while (bits > current &&
         !peak_bits_.compare_exchange_weak(current, bits, std::memory_order_relaxed)) {
  }
}

}  // namespace veltano::playback
