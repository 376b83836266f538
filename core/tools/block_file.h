// A file of fixed-size values made in a ring of reusable 1 MiB blocks: while the writer thread
// writes earlier blocks the next one fills, so an hour of audio goes out in a few hundred large
// writes that overlap the render.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "block_writer.h"
#include "output_file.h"

namespace veltano::render_tool {

template <typename T>
class BlockFile {
 public:
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  // `head` opens the file ahead of the values. Throws std::runtime_error when the file cannot
  // be created.
  explicit BlockFile(std::string path, std::string_view head = {}) : file_(std::move(path)) {
    // Left uninitialised: every value is written before its block goes out, and a short file
    // never touches the blocks it does not reach.
    for (auto& block : blocks_) block = std::make_unique_for_overwrite<T[]>(kBlockValues);
    file_.write(head);
  }

  // Appends `values` through convert(in, out), which writes in.size() values to the front of
  // `out`.
  template <typename Source, typename Convert>
  void append(std::span<const Source> values, Convert convert) {
    while (!values.empty()) {
      const std::span<T> room = std::span(blocks_[current_].get(), kBlockValues).subspan(filled_);
      const size_t count = std::min(room.size(), values.size());
      convert(values.first(count), room);
      values = values.subspan(count);
      filled_ += count;
      if (filled_ == kBlockValues) hand_over();
    }
  }
  void append(std::span<const T> values) {
    append(values, [](std::span<const T> in, std::span<T> out) {
      std::copy(in.begin(), in.end(), out.begin());
    });
  }

  // Writes what is left, `head` over the first bytes again (in its final form), and moves the
  // file over its target; throws std::runtime_error when anything failed.
  void commit(std::string_view head = {}) {
    hand_over();
    writer_.finish();
    if (!head.empty()) file_.write_at_start(head);
    file_.commit();
  }

 private:
  void hand_over() {
    writer_.write({reinterpret_cast<const char*>(blocks_[current_].get()), filled_ * sizeof(T)});
    current_ = (current_ + 1) % blocks_.size();
    filled_ = 0;
  }

  OutputFile file_;
  static constexpr size_t kBlockValues = kBlockBytes / sizeof(T);
  std::array<std::unique_ptr<T[]>, BlockWriter::kDepth + 1> blocks_;
  size_t current_ = 0;
  size_t filled_ = 0;
  BlockWriter writer_{file_};  // after the file and blocks: stops before they go
};

}  // namespace veltano::render_tool
