// A queue between threads that its owner closes: pushing never waits (a closed or full queue
// refuses), the receiver waits for an item or the close. Closing keeps what is queued for the
// receiver; closing and dropping hands nothing more out. Dropped items are destroyed outside the
// lock, so whatever they wake (a broken promise, a reply sender) never runs under it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace veltano {

inline constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

template <typename Item, std::size_t Capacity = kUnbounded>
class ClosableQueue {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  struct Pushed {
    bool accepted = false;
    bool first = false;  // the queue was empty: a receiver that drains in batches must be woken
    explicit operator bool() const { return accepted; }
  };
  // Any thread; false when closed or full.
  Pushed push(Item item) {
    bool first = false;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || items_.size() >= Capacity) return {};
      first = items_.empty();
      items_.push_back(std::move(item));
    }
    arrived_.notify_one();
    return {.accepted = true, .first = first};
  }

  struct Received {
    std::optional<Item> item;  // empty on a timeout or once closed
    bool closed = false;       // closed and nothing left to receive
  };
  // Receiver: waits at most `limit` (zero: does not wait), without a limit when it is empty.
  Received receive(std::optional<std::chrono::steady_clock::duration> limit) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return closed_ || !items_.empty(); };
    if (limit) {
      arrived_.wait_for(lock, *limit, ready);
    } else {
      arrived_.wait(lock, ready);
    }
    if (items_.empty()) return {.item = std::nullopt, .closed = closed_};
    Received received{.item = std::move(items_.front()), .closed = false};
    items_.pop_front();
    return received;
  }

  // Receiver: everything queued, without waiting.
  std::deque<Item> take_all() {
    std::deque<Item> batch;
    std::lock_guard lock(mutex_);
    batch.swap(items_);
    return batch;
  }

  // Later pushes are refused; the receiver still gets what is queued, then sees the close.
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    arrived_.notify_all();
  }

  // Later pushes are refused and what is queued is dropped: the receiver sees the close at once.
  void close_and_drop() {
    std::deque<Item> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(items_);
    }
    arrived_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Item> items_;
  bool closed_ = false;
};

}  // namespace veltano
