/*
 * Turns each event into a JSON row in a 1 MiB text buffer, which goes to a temporary file when the
 * next row would not fit. At the end commit() writes the opening with the dropped count, then the
 * rows from the temporary file or, when nothing was spilled, straight from memory. No add() may
 * follow it.
 */
#include "events_file.h"

#include <stdexcept>

#include "veltano/engine.h"

namespace veltano::render_tool {
namespace {

constexpr size_t kSpillBytes = size_t{1} << 20;

}  // namespace

EventsFile::EventsFile(std::string path) : file_(std::move(path)) {
  rows_.reserve(kSpillBytes);
}

void EventsFile::add(std::span<const double, VELTANO_DRAIN_EVENT> event) {
  // Rows are formatted by the JSON library itself, so every number reads as it always has.
  row_[0] = static_cast<int64_t>(event[VELTANO_FIELD_KIND]);
  row_[1] = event[VELTANO_FIELD_TIME];
  row_[2] = static_cast<int64_t>(event[VELTANO_FIELD_BAR]);
  row_[3] = static_cast<int64_t>(event[VELTANO_FIELD_BEAT]);
  row_[4] = event[VELTANO_FIELD_SPAN];
  row_[5] = event[VELTANO_FIELD_BPM];
  const std::string text = row_.dump();
  if (rows_.size() + 1 + text.size() > kSpillBytes) spill();
  // Added after any spill, so a comma may open the next chunk and the chunks still join into one
  // list.
  if (!first_) rows_ += ',';
  first_ = false;
  rows_ += text;
}

void EventsFile::spill() {
  if (!spilled_) spilled_.reset(std::tmpfile());
  if (!spilled_ || std::fwrite(rows_.data(), 1, rows_.size(), spilled_.get()) != rows_.size()) {
    throw std::runtime_error("cannot write the events to a temporary file");
  }
  rows_.clear();
}

void EventsFile::commit(uint64_t dropped) {
  file_.write("{\"dropped\":" + std::to_string(dropped) + ",\"events\":[");
  if (spilled_) {
    // Puts the last rows behind the earlier ones and leaves rows_ empty, free to serve as the read
    // buffer.
    spill();
    std::rewind(spilled_.get());
    rows_.resize(rows_.capacity());
    while (const size_t count = std::fread(rows_.data(), 1, rows_.size(), spilled_.get())) {
      file_.write({rows_.data(), count});
    }
    if (std::ferror(spilled_.get())) throw std::runtime_error("cannot read the events back");
  } else {
    file_.write(rows_);
  }
  file_.write("]}\n");
  file_.commit();
}

}  // namespace veltano::render_tool
