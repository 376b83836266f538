// Mono 16-bit 48 kHz WAV output.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "block_file.h"

namespace veltano::render_tool {

class WavFile {
 public:
  explicit WavFile(std::string path);

  // Engine samples become truncation of 32767 × value, clipped to 16 bits.
  void append(std::span<const float> samples);
  // Writes the final header and moves the file over its target.
  void commit();

 private:
  BlockFile<int16_t> file_;
  uint64_t samples_ = 0;
};

// The 44-byte header for a given number of samples.
std::string wav_header(uint32_t samples);

}  // namespace veltano::render_tool
