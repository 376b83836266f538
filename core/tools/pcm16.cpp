#include "pcm16.h"

#include <algorithm>
#include <cstddef>

namespace veltano::render_tool {

// Plain loops over plain arrays, so the compiler turns them into vector instructions. Clipping
// to 32-bit values first and narrowing them in a loop of their own is twice as fast as one
// loop, where GCC narrows the clip's comparison masks to 16 bits instead.
void to_pcm16(std::span<const float> in, std::span<int16_t> out) {
  constexpr size_t kChunk = 256;
  int32_t clipped[kChunk];
  for (size_t start = 0; start < in.size(); start += kChunk) {
    const size_t count = std::min(kChunk, in.size() - start);
    const float* source = in.data() + start;
    for (size_t i = 0; i < count; ++i) {
      clipped[i] = static_cast<int32_t>(std::clamp(32767.0f * source[i], -32768.0f, 32767.0f));
    }
    int16_t* target = out.data() + start;
    for (size_t i = 0; i < count; ++i) target[i] = static_cast<int16_t>(clipped[i]);
  }
}

}  // namespace veltano::render_tool
