// The strict reader of an imported click file: RIFF/WAVE (integer or float, plain or extensible)
// and AIFF/AIFC, read whole from memory and mixed to mono. Allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veltano::analysis {

constexpr size_t kClickFileMaxBytes = 3'000'000;

struct ClickFile {
  size_t frames = 0;  // mono samples written to the start of the output
  uint32_t rate = 0;
};

// Reads `bytes` into `mono`, which needs room for one sample per frame: a file's frame count is
// never above its byte count, so `bytes.size()` samples always suffice. Nothing for any file that
// fails a check of the reader.
std::optional<ClickFile> parseClickFile(std::span<const uint8_t> bytes, std::span<float> mono);

}  // namespace veltano::analysis
