// Reads a WAV file's samples as the microphone would deliver them: 16-, 24- or 32-bit integer or
// 32-bit float, any number of channels mixed to mono, in pieces, so files of any length stream.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <vector>

namespace veltano::listen_tool {

struct WavFormat {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  bool floating = false;
  uint64_t frames = 0;
};

// Which rates a reader takes: the listening analysis's device rates, or any whole rate from
// 8000 to 192000 (backing tracks).
enum class WavRates { kListening, kAny };

class WavReader {
 public:
  // Reads the header up to the data chunk. Throws std::invalid_argument with a one-line reason
  // when the file is not a WAV file this reader takes.
  explicit WavReader(std::istream& in, WavRates rates = WavRates::kListening);

  const WavFormat& format() const { return format_; }

  // The next frames, mixed to mono, into the start of `mono`; returns how many (0 at the end).
  // Throws std::invalid_argument when the data stops short or a sample is not a finite number.
  size_t read(std::span<float> mono);

  // The next frames with their channels kept, interleaved, into `frames` (a whole number of
  // frames); returns how many frames. Throws as `read` does.
  size_t read_channels(std::span<float> frames);

 private:
  std::istream& in_;
  WavFormat format_;
  uint64_t left_ = 0;
  std::vector<unsigned char> bytes_;

  // Reads up to `wanted` frames' bytes; returns how many frames.
  size_t fill(size_t wanted);
};

// The device rates the listening analysis supports.
bool supported_rate(uint32_t rate);

}  // namespace veltano::listen_tool
