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
  changed_.wait(lock, [this] { return !has_queued_; });
  queued_ = bytes;
  has_queued_ = true;
  lock.unlock();
  changed_.notify_all();
}

void BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !has_queued_; });
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return has_queued_ || stopping_; });
    if (!has_queued_) return;
    lock.unlock();
    file_.write({queued_.data(), queued_.size()});
    lock.lock();
    has_queued_ = false;
    changed_.notify_all();
  }
}

}  // namespace veltano::render_tool
