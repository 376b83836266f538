// Engine samples as 16-bit PCM: 32767 × value, clipped to the 16-bit range, truncated toward zero.
#pragma once

#include <cstdint>
#include <span>

namespace veltano::render_tool {

// Converts a whole block at once; `out` holds at least as many values as `in`.
void to_pcm16(std::span<const float> in, std::span<int16_t> out);

}  // namespace veltano::render_tool
