/*
 * Passes blocks from a caller to one writer thread through a small ring guarded by a mutex; one
 * condition variable serves the waits on both sides.
 */
#include "block_writer.h"

namespace veltano::render_tool {

BlockWriter::BlockWriter(OutputFile& file) : file_(file), thread_(&BlockWriter::run, this) {}

BlockWriter::~BlockWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BlockWriter::write(std::span<const char> bytes) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ < kDepth; });
  // The next free slot after the queued ones: with first_ 1 and queued_ 1 it is slot 0.
  queue_[(first_ + queued_) % kDepth] = bytes;
  ++queued_;
  lock.unlock();
  changed_.notify_all();
}

void BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0; });
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
    if (queued_ == 0) return;
    const std::span<const char> bytes = queue_[first_];
    lock.unlock();
    file_.write({bytes.data(), bytes.size()});
    lock.lock();
    // Dropped only after the file write returns, so write() and finish() still count the block in
    // progress.
    first_ = (first_ + 1) % kDepth;
    --queued_;
    changed_.notify_all();
  }
}

}  // namespace veltano::render_tool
