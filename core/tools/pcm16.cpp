#include "pcm16.h"

#include <algorithm>
#include <cstddef>

namespace veltano::render_tool {

// A plain loop over plain pointers, so the compiler turns it into vector instructions.
void to_pcm16(std::span<const float> in, std::span<int16_t> out) {
  const float* source = in.data();
  int16_t* target = out.data();
  for (size_t i = 0; i < in.size(); ++i) {
    target[i] = static_cast<int16_t>(std::clamp(32767.0f * source[i], -32768.0f, 32767.0f));
  }
}

}  // namespace veltano::render_tool
