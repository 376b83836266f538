/*
 * Passes commands to the player thread in the order they were sent, under one mutex. Closing is
 * final and wakes whoever waits.
 */
#include "playback/player_queue.h"

namespace veltano::playback {

bool PlayerQueue::send(Command command) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(std::move(command));
  }
  ready_.notify_one();
  return true;
}

void PlayerQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

PlayerQueue::Received PlayerQueue::receive(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  // Rechecked on each wakeup, so a spurious one does not end the wait early.
  const auto ready = [this] { return closed_ || !queue_.empty(); };
  if (timeout) {
    ready_.wait_for(lock, *timeout, ready);
  } else {
    ready_.wait(lock, ready);
  }
  // Tested before the queue, so commands still waiting at the close are not handed out.
  if (closed_) return {std::nullopt, true};
  if (queue_.empty()) return {};
  Command command = std::move(queue_.front());
  queue_.pop_front();
  return {std::move(command), false};
}

}  // namespace veltano::playback
