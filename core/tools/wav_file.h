// Mono 16-bit 48 kHz WAV output, written beside the target and moved over it only when complete,
// so a failed render never leaves a half-written file under the target's name.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace veltano::render_tool {

class WavFile {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit WavFile(std::string path);
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Engine samples become truncation of 32767 × value.
  void append(std::span<const float> samples);
  // Writes the final header and renames over the target; throws std::runtime_error on failure.
  void commit();

 private:
  std::string path_;
  std::string partial_path_;
  std::ofstream file_;
  uint64_t samples_ = 0;
  bool committed_ = false;
};

// The 44-byte header for a given number of samples.
std::string wav_header(uint32_t samples);

}  // namespace veltano::render_tool
