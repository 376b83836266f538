// Writes blocks to an output file on a thread of its own, so the file system copies earlier
// blocks while the render makes the next.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <thread>

#include "output_file.h"

namespace veltano::render_tool {

class BlockWriter {
 public:
  // Blocks that may wait to be written at once: one more than a plain handover, which rides
  // out the moments when either side is slow (the render measured a tenth faster with it).
  static constexpr size_t kDepth = 2;

  explicit BlockWriter(OutputFile& file);
  // Writes what is still queued, then stops the thread.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Queues `bytes`, first waiting while kDepth blocks wait. `bytes` must stay untouched until
  // written: a ring of kDepth + 1 blocks, handed over in turn, is safe to refill in turn.
  void write(std::span<const char> bytes);
  // Returns once everything queued is written.
  void finish();

 private:
  void run();  // writer thread

  OutputFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<std::span<const char>, kDepth> queue_;
  size_t first_ = 0;   // oldest queued block, the one being written
  size_t queued_ = 0;  // blocks queued and not yet fully written
  bool stopping_ = false;
  std::thread thread_;  // last, so it starts with everything above in place
};

}  // namespace veltano::render_tool
