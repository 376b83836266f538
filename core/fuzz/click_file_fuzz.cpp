// Feeds arbitrary bytes to the click reader, and whatever it accepts on to the encoder; every text
// the encoder writes must decode again, at 48 kHz and at other rates. The same bytes are also
// tried as a click text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/click_file.h"
#include "analysis/click_text.h"

namespace analysis = veltano::analysis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<float> clip(analysis::kClickSamples);
  analysis::decodeClick(std::string_view(reinterpret_cast<const char*>(data), size),
                        size % 2 ? 44100 : 96000, clip);

  std::vector<float> mono(size);
  const auto file = analysis::parseClickFile(bytes, mono);
  if (!file) return 0;
  if (file->frames == 0 || file->frames > size || file->rate < 8000 || file->rate > 192000) {
    __builtin_trap();
  }
  for (size_t i = 0; i < file->frames; ++i) {
    if (!(std::fabs(mono[i]) <= 16)) __builtin_trap();
  }
  std::vector<char> text(analysis::kClickTextMax);
  const auto length =
      analysis::encodeClick(std::span<const float>(mono.data(), file->frames), file->rate, text);
  if (!length) return 0;
  const std::string_view written(text.data(), *length);
  for (const double rate : {48000.0, 44100.0, 192000.0}) {
    const auto n = analysis::decodeClick(written, rate, clip);
    if (!n || *n > analysis::kClickSamples) __builtin_trap();
  }
  return 0;
}
