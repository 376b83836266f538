// Feeds arbitrary bytes to the WAV reader of veltano-listen and reads whatever it accepts to the
// end in uneven pieces; anything it refuses must be refused with std::invalid_argument.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    veltano::listen_tool::WavReader reader(in);
    std::vector<float> piece(1 + size % 300);
    uint64_t frames = 0;
    while (const size_t n = reader.read(piece)) frames += n;
    if (frames != reader.format().frames) __builtin_trap();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
