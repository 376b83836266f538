// Three-slot hand-off of live changes from the control thread to the audio thread. Each side
// owns one slot; the third sits in the middle and is swapped atomically, so a slot is never
// read and written at once. A change overwritten before the audio thread looks is never seen.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "song.h"

namespace veltano {

class ChangeExchange {
 public:
  // Control thread.
  void offer_on_control(const Song& song) {
    slots_[write_slot_] = song;
    const uint64_t previous = middle_.exchange(write_slot_ | kFresh, std::memory_order_acq_rel);
    write_slot_ = previous & kIndex;
  }

  // Audio thread: the newest change, or null when nothing new was offered.
  const Song* take_on_audio() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    const uint64_t previous = middle_.exchange(read_slot_, std::memory_order_acq_rel);
    read_slot_ = previous & kIndex;
    const std::optional<Song>& slot = slots_[read_slot_];
    return slot ? &*slot : nullptr;
  }

 private:
  static constexpr uint64_t kFresh = 4;
  static constexpr uint64_t kIndex = 3;

  std::array<std::optional<Song>, 3> slots_{};
  std::atomic<uint64_t> middle_{1};
  uint64_t write_slot_ = 2;
  uint64_t read_slot_ = 0;
};

}  // namespace veltano
