// Reads a tempo marking and the first time signature from a photographed page (RGBA pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/marking_types.h"

namespace veltano::marking {

constexpr int64_t kMaxPixels = 1'700'000;

// Bytes of working memory a reading of a picture this size needs; 0 when the size is refused.
size_t scratch_bytes(int width, int height);

// Every failure, including a refused input or a cluttered picture, is a reading with `error`.
Reading read_marking(int width, int height, std::span<const uint8_t> rgba,
                     std::span<const Template> templates, std::span<std::byte> scratch);

}  // namespace veltano::marking
