// A one-slot queue that carries one reply (or a failure) from the MIDI worker to a waiting caller.
// The sending end is move-only; dropping it without sending wakes the caller with a failure.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace veltano::midi {

template <typename Value>
class ReplySlot {
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Value> value;
    bool filled = false;   // a value or a failure was put
    bool closed = false;   // the sender went without putting anything
    bool waiting = true;   // the receiver still wants it
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Sender(Sender&&) = default;
    Sender& operator=(Sender&&) = default;
    ~Sender() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      shared_->closed = true;
      shared_->ready.notify_all();
    }
    // A value, or nothing for a failure. False when the slot is full or the receiver has gone.
    bool put(std::optional<Value> value) {
      std::lock_guard lock(shared_->mutex);
      if (shared_->filled || !shared_->waiting) return false;
      shared_->value = std::move(value);
      shared_->filled = true;
      shared_->ready.notify_all();
      return true;
    }

   private:
    std::shared_ptr<Shared> shared_;
  };

  ReplySlot() : shared_(std::make_shared<Shared>()) {}
  ~ReplySlot() {
    std::lock_guard lock(shared_->mutex);
    shared_->waiting = false;
  }
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  Sender sender() { return Sender(shared_); }

  // The value; nothing for a failure, a dropped sender or (with a limit) a timeout.
  std::optional<Value> wait(std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    std::unique_lock lock(shared_->mutex);
    const auto done = [this] { return shared_->filled || shared_->closed; };
    if (limit) shared_->ready.wait_for(lock, *limit, done);
    else shared_->ready.wait(lock, done);
    return shared_->filled ? std::move(shared_->value) : std::nullopt;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace veltano::midi
