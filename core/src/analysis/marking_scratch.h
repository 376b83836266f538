// The reader's working memory: one caller-owned block handed out in aligned pieces, so the same
// code runs natively and in the web module, which has no allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace veltano::marking {

class Scratch {
 public:
  explicit Scratch(std::span<std::byte> block) : block_(block) {}

  // An empty span, and `exhausted` from then on, when the block is too small.
  template <typename T>
  std::span<T> take(size_t count) {
    const size_t start = (used_ + alignof(T) - 1) / alignof(T) * alignof(T);
    if (start > block_.size() || count > (block_.size() - start) / sizeof(T)) {
      exhausted_ = true;
      return {};
    }
    used_ = start + count * sizeof(T);
    return {reinterpret_cast<T*>(block_.data() + start), count};
  }

  bool exhausted() const { return exhausted_; }

 private:
  std::span<std::byte> block_;
  size_t used_ = 0;
  bool exhausted_ = false;
};

}  // namespace veltano::marking
