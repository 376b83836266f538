/*
 * A ring of job slots for one pushing and one popping thread. The push side stores tail_, the pop
 * side stores head_, and the release store of an index publishes the slot work done before it.
 */
#include "playback/clock_jobs.h"

namespace veltano::playback {

bool ClockJobs::try_push(const ClockJob& job) {
  const size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t next = (tail + 1) % slots_.size();
  // One slot stays empty so that equal indexes mean empty: with 4 slots, head 0 and tail 3, next
  // is 0 and the push fails with 3 jobs held.
  if (next == head_.load(std::memory_order_acquire)) return false;
  slots_[tail] = job;
  tail_.store(next, std::memory_order_release);
  return true;
}

std::optional<ClockJob> ClockJobs::try_pop() {
  const size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
  ClockJob job = slots_[head];
  head_.store((head + 1) % slots_.size(), std::memory_order_release);
  return job;
}

}  // namespace veltano::playback
