// Single-producer, single-consumer ring of engine events. The render side pushes and never
// waits: when the ring is full the event is counted as dropped instead. Pushed events become
// visible to the drain side only at `publish`, which render calls after publishing its clock, so
// that a drain never hands out an event from a render whose clock it has not seen.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veltano {

struct Event {
  uint64_t time = 0;  // stream clock, frames
  double span = 0;    // step length in frames (steps only)
  uint32_t kind = 0;  // VELTANO_EVENT_STEP, _END or _SONG
  int32_t bar = 0;  // steps: bar, negative in the count-in; song changes: the song index
  uint32_t beat = 0;
  uint32_t bpm10 = 0;
};
static_assert(sizeof(Event) == 32);

class EventRing {
 public:
  static constexpr size_t kSize = 16384;

  // Audio side (render).
  void push_on_audio(const Event& event) {
    const uint64_t next = (pending_ + 1) % kSize;
    if (next == read_.load(std::memory_order_acquire)) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    events_[pending_] = event;
    pending_ = next;
  }
  void publish_on_audio() { write_.store(pending_, std::memory_order_release); }

  // Control side (drain).
  bool take_on_control(Event& event) {
    const uint64_t at = read_.load(std::memory_order_relaxed);
    if (at == write_.load(std::memory_order_acquire)) return false;
    event = events_[at];
    read_.store((at + 1) % kSize, std::memory_order_release);
    return true;
  }
  uint64_t take_dropped_on_control() { return dropped_.exchange(0, std::memory_order_relaxed); }

 private:
  std::array<Event, kSize> events_{};
  std::atomic<uint64_t> read_{0};
  std::atomic<uint64_t> write_{0};
  uint64_t pending_ = 0;  // audio side only: where the next event goes
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace veltano
