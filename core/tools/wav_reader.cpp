#include "wav_reader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace veltano::listen_tool {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;
// The rest of the sub-format GUID after its two-byte format code.
constexpr std::array<unsigned char, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

[[noreturn]] void malformed(const std::string& reason) {
  throw std::invalid_argument(reason);
}

uint32_t little32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t little16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void read_exactly(std::istream& in, unsigned char* into, size_t count, const char* what) {
  in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
  if (static_cast<size_t>(in.gcount()) != count) malformed(std::string(what) + " is cut short");
}

// Reads and discards instead of seeking, so the stream need not be seekable and a truncated chunk
// is noticed. A count of 10000 goes as 4096, 4096 and 1808 bytes.
void skip(std::istream& in, uint64_t count) {
  std::array<char, 4096> scrap;
  while (count > 0) {
    const auto piece = static_cast<std::streamsize>(count < scrap.size() ? count : scrap.size());
    in.read(scrap.data(), piece);
    if (in.gcount() != piece) malformed("a chunk is cut short");
    count -= static_cast<uint64_t>(piece);
  }
}

WavFormat parse_format(const std::vector<unsigned char>& chunk, WavRates rates) {
  if (chunk.size() < 16) malformed("the fmt chunk is too short");
  uint16_t tag = little16(&chunk[0]);
  WavFormat format;
  format.channels = little16(&chunk[2]);
  format.rate = little32(&chunk[4]);
  const uint16_t block_align = little16(&chunk[12]);
  format.bits = little16(&chunk[14]);
  if (tag == kExtensible) {
    if (chunk.size() < 40) malformed("the extensible fmt chunk is too short");
    if (std::memcmp(&chunk[26], kGuidTail.data(), kGuidTail.size()) != 0) {
      malformed("unknown sample format");
    }
    tag = little16(&chunk[24]);
  }
  const bool integer = tag == kPcm && (format.bits == 16 || format.bits == 24 || format.bits == 32);
  format.floating = tag == kFloat && format.bits == 32;
  if (!integer && !format.floating) {
    malformed("samples must be 16-, 24- or 32-bit integers or 32-bit floats");
  }
  if (format.channels == 0) malformed("the file has no channels");
  if (block_align != format.channels * (format.bits / 8)) malformed("wrong block alignment");
  if (rates == WavRates::kAny) {
    if (format.rate < 8000 || format.rate > 192000) {
      malformed("unsupported rate " + std::to_string(format.rate) + " (8000 to 192000)");
    }
  } else if (!supported_rate(format.rate)) {
    malformed("unsupported rate " + std::to_string(format.rate) +
              " (44100, 48000, 88200, 96000, 176400 or 192000)");
  }
  return format;
}

double sample_at(const unsigned char* p, const WavFormat& format) {
  switch (format.bits) {
    case 16:
      return static_cast<int16_t>(little16(p)) / 32768.0;
    case 24: {
      // The three bytes go into the top of the word so that the sign bit lands in bit 31, and the
      // shift back down extends it. FF FF FF becomes 0xFFFFFF00, or -256, then -1.
      const auto raw = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                            static_cast<uint32_t>(p[1]) << 16 |
                                            static_cast<uint32_t>(p[2]) << 24);
      return (raw >> 8) / 8388608.0;
    }
    default: {
      const uint32_t word = little32(p);
      if (format.floating) {
        float value;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&value, &word, sizeof value);
        return value;
      }
      return static_cast<int32_t>(word) / 2147483648.0;
    }
  }
}

}  // namespace

bool supported_rate(uint32_t rate) {
  for (const uint32_t supported : {44100u, 48000u, 88200u, 96000u, 176400u, 192000u}) {
    if (rate == supported) return true;
  }
  return false;
}

WavReader::WavReader(std::istream& in, WavRates rates) : in_(in) {
  std::array<unsigned char, 12> riff;
  read_exactly(in_, riff.data(), riff.size(), "the RIFF header");
  if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(&riff[8], "WAVE", 4) != 0) {
    malformed("not a RIFF/WAVE file");
  }
  bool have_format = false;
  for (;;) {
    std::array<unsigned char, 8> header;
    in_.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in_.gcount() == 0) malformed("no data chunk");
    if (in_.gcount() != static_cast<std::streamsize>(header.size()))
      malformed("a chunk header is cut short");
    const uint32_t size = little32(&header[4]);
    if (std::memcmp(header.data(), "data", 4) == 0) {
      if (!have_format) malformed("the data chunk comes before the fmt chunk");
      const uint32_t frame_bytes = format_.channels * (format_.bits / 8u);
      if (size % frame_bytes != 0) malformed("the data chunk ends inside a frame");
      format_.frames = size / frame_bytes;
      left_ = format_.frames;
      return;
    }
    const uint64_t padded = size + (size & 1u);
    if (std::memcmp(header.data(), "fmt ", 4) == 0) {
      if (have_format) malformed("two fmt chunks");
      if (size > 1024) malformed("the fmt chunk is too long");
      std::vector<unsigned char> chunk(padded);
      read_exactly(in_, chunk.data(), chunk.size(), "the fmt chunk");
      chunk.resize(size);
      format_ = parse_format(chunk, rates);
      have_format = true;
    } else {
      skip(in_, padded);
    }
  }
}

size_t WavReader::fill(size_t wanted) {
  const size_t frames = static_cast<size_t>(std::min<uint64_t>(wanted, left_));
  if (frames == 0) return 0;
  const size_t frame_bytes = format_.channels * (format_.bits / 8u);
  bytes_.resize(frames * frame_bytes);
  read_exactly(in_, bytes_.data(), bytes_.size(), "the data chunk");
  left_ -= frames;
  return frames;
}

size_t WavReader::read(std::span<float> mono) {
  const size_t frames = fill(mono.size());
  const size_t sample_bytes = format_.bits / 8u;
  const size_t frame_bytes = format_.channels * sample_bytes;
  if (format_.channels == 1 && format_.bits == 16) {
    // The common case in one straight loop: a 16-bit sample is always finite, and a mean of one.
    for (size_t f = 0; f < frames; ++f) {
      mono[f] = static_cast<float>(static_cast<int16_t>(little16(&bytes_[2 * f])) / 32768.0);
    }
    return frames;
  }
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (size_t c = 0; c < format_.channels; ++c) {
      const double value = sample_at(&bytes_[f * frame_bytes + c * sample_bytes], format_);
      if (!std::isfinite(value)) malformed("a sample is not a finite number");
      sum += value;
    }
    mono[f] = static_cast<float>(sum / format_.channels);
  }
  return frames;
}

size_t WavReader::read_channels(std::span<float> interleaved) {
  const size_t frames = fill(interleaved.size() / format_.channels);
  const size_t sample_bytes = format_.bits / 8u;
  for (size_t i = 0; i < frames * format_.channels; ++i) {
    const double value = sample_at(&bytes_[i * sample_bytes], format_);
    if (!std::isfinite(value)) malformed("a sample is not a finite number");
    interleaved[i] = static_cast<float>(value);
  }
  return frames;
}

}  // namespace veltano::listen_tool
