// Writes blocks to an output file on a thread of its own, so the file system copies one block
// while the render makes the next.
#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

#include "output_file.h"

namespace veltano::render_tool {

class BlockWriter {
 public:
  explicit BlockWriter(OutputFile& file);
  // Writes what is still queued, then stops the thread.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Queues `bytes` once the block queued before them is written, and returns: so `bytes` must
  // stay untouched until the next call returns, and the block before them is free again.
  void write(std::span<const char> bytes);
  // Returns once everything queued is written.
  void finish();

 private:
  void run();  // writer thread

  OutputFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::span<const char> queued_;
  bool has_queued_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last, so it starts with everything above in place
};

}  // namespace veltano::render_tool
