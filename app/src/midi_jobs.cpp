/*
 * Passes jobs first in, first out to the worker under one mutex, with a flag to close each end.
 */
#include "midi_jobs.h"

namespace veltano::instrument {

bool JobQueue::try_push(Job job) {
  {
    std::lock_guard lock(mutex_);
    // Refusing destroys the job together with any reply sender in it.
    if (receiver_closed_ || senders_closed_ || jobs_.size() >= kCapacity) return false;
    jobs_.push_back(std::move(job));
  }
  arrived_.notify_one();
  return true;
}

JobQueue::Received JobQueue::receive(std::chrono::steady_clock::duration limit) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, limit, [this] { return !jobs_.empty() || senders_closed_; });
  // Jobs queued before close_senders still come out first; a timeout with senders open gives no
  // job and closed false.
  if (jobs_.empty()) return {.job = std::nullopt, .closed = senders_closed_};
  Received received{.job = std::move(jobs_.front()), .closed = false};
  jobs_.pop_front();
  return received;
}

void JobQueue::close_senders() {
  {
    std::lock_guard lock(mutex_);
    senders_closed_ = true;
  }
  arrived_.notify_all();
}

void JobQueue::close_receiver() {
  std::deque<Job> dropped;  // their reply senders wake their callers outside the lock
  {
    std::lock_guard lock(mutex_);
    receiver_closed_ = true;
    dropped.swap(jobs_);
  }
}

}  // namespace veltano::instrument
