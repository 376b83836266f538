#include "analysis/click_file.h"

#include <cmath>
#include <cstring>

namespace veltano::analysis {
namespace {

enum class Container { kWave, kAiff, kAifc };
enum class Order { kLittle, kBig };

struct Chunk {
  size_t at = 0;  // first byte of the chunk's data
  size_t size = 0;
};

bool tag_is(const uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

uint32_t read32(const uint8_t* p, Order order) {
  if (order == Order::kLittle) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  return static_cast<uint32_t>(p[3]) | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[0]) << 24;
}

uint16_t read16(const uint8_t* p, Order order) {
  return order == Order::kLittle ? static_cast<uint16_t>(p[0] | p[1] << 8)
                                 : static_cast<uint16_t>(p[1] | p[0] << 8);
}

struct Format {
  bool floating = false;
  Order order = Order::kLittle;  // of the samples
  bool unsigned8 = false;        // WAVE's 8-bit samples
  uint32_t channels = 0;
  uint32_t bits = 0;
  double rate = 0;
  bool counted = false;  // AIFF and AIFC state their frame count
  uint32_t frames = 0;
};

std::optional<Format> wave_format(const uint8_t* c, size_t size) {
  if (size < 16) return std::nullopt;
  uint32_t tag = read16(c, Order::kLittle);
  Format f;
  f.channels = read16(c + 2, Order::kLittle);
  const uint32_t rate = read32(c + 4, Order::kLittle);
  const uint32_t byte_rate = read32(c + 8, Order::kLittle);
  const uint32_t block_align = read16(c + 12, Order::kLittle);
  f.bits = read16(c + 14, Order::kLittle);
  if (tag == 65534) {
    static constexpr uint8_t kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                              0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (size < 40) return std::nullopt;
    const size_t extension = read16(c + 16, Order::kLittle);
    if (extension < 22 || extension > size - 18) return std::nullopt;
    if (read16(c + 18, Order::kLittle) != f.bits) return std::nullopt;
    if (std::memcmp(c + 28, kGuidTail, sizeof kGuidTail) != 0) return std::nullopt;
    tag = read32(c + 24, Order::kLittle);
  }
  if (tag != 1 && tag != 3) return std::nullopt;
  f.floating = tag == 3;
  f.unsigned8 = true;
  f.rate = rate;
  if (uint64_t{block_align} != uint64_t{f.channels} * (f.bits / 8)) return std::nullopt;
  if (uint64_t{byte_rate} != uint64_t{rate} * block_align) return std::nullopt;
  return f;
}

std::optional<Format> aiff_format(const uint8_t* c, size_t size, Container container) {
  if (size < (container == Container::kAifc ? 22u : 18u)) return std::nullopt;
  Format f;
  f.order = Order::kBig;
  f.channels = read16(c, Order::kBig);
  f.frames = read32(c + 2, Order::kBig);
  f.counted = true;
  f.bits = read16(c + 6, Order::kBig);
  const uint32_t exponent = read16(c + 8, Order::kBig);
  const uint32_t high = read32(c + 10, Order::kBig);
  const uint32_t low = read32(c + 14, Order::kBig);
  if (exponent >= 32767 || (high & 0x80000000u) == 0) return std::nullopt;
  f.rate = std::ldexp(high + low / 4294967296.0, static_cast<int>(exponent) - 16383 - 31);
  if (container == Container::kAifc) {
    const uint8_t* type = c + 18;
    if (tag_is(type, "sowt")) {
      f.order = Order::kLittle;
    } else if (tag_is(type, "fl32") || tag_is(type, "FL32")) {
      f.floating = true;
    } else if (!tag_is(type, "NONE") && !tag_is(type, "twos")) {
      return std::nullopt;
    }
  }
  return f;
}

double sample_at(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      return f.unsigned8 ? (p[0] - 128) / 128.0 : static_cast<int8_t>(p[0]) / 128.0;
    case 16:
      return static_cast<int16_t>(read16(p, f.order)) / 32768.0;
    case 24: {
      const bool little = f.order == Order::kLittle;
      const int high = static_cast<int8_t>(little ? p[2] : p[0]);
      const int rest = little ? (p[0] | p[1] << 8) : (p[2] | p[1] << 8);
      return (high * 65536.0 + rest) / 8388608.0;
    }
    default: {
      const uint32_t word = read32(p, f.order);
      if (f.floating) {
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
      }
      return static_cast<int32_t>(word) / 2147483648.0;
    }
  }
}

}  // namespace

std::optional<ClickFile> parseClickFile(std::span<const uint8_t> bytes, std::span<float> mono) {
  const size_t size = bytes.size();
  if (size < 12 || size > kClickFileMaxBytes) return std::nullopt;
  const uint8_t* b = bytes.data();
  Container container;
  Order order;
  if (tag_is(b, "RIFF") && tag_is(b + 8, "WAVE")) {
    container = Container::kWave;
    order = Order::kLittle;
  } else if (tag_is(b, "FORM") && (tag_is(b + 8, "AIFF") || tag_is(b + 8, "AIFC"))) {
    container = tag_is(b + 8, "AIFF") ? Container::kAiff : Container::kAifc;
    order = Order::kBig;
  } else {
    return std::nullopt;
  }
  if (uint64_t{read32(b + 4, order)} + 8 != size) return std::nullopt;

  const bool wave = container == Container::kWave;
  std::optional<Chunk> format_chunk, data_chunk;
  for (size_t at = 12; at < size;) {
    if (size - at < 8) return std::nullopt;
    const size_t chunk_size = read32(b + at + 4, order);
    if (chunk_size > size - at - 8) return std::nullopt;
    const size_t next = at + 8 + chunk_size + (chunk_size & 1);
    if (next > size) return std::nullopt;
    const Chunk chunk{at + 8, chunk_size};
    if (tag_is(b + at, wave ? "fmt " : "COMM")) {
      if (format_chunk) return std::nullopt;
      format_chunk = chunk;
    } else if (tag_is(b + at, wave ? "data" : "SSND")) {
      if (data_chunk) return std::nullopt;
      data_chunk = chunk;
    }
    at = next;
  }
  if (!format_chunk || !data_chunk) return std::nullopt;

  const auto format = wave ? wave_format(b + format_chunk->at, format_chunk->size)
                           : aiff_format(b + format_chunk->at, format_chunk->size, container);
  if (!format) return std::nullopt;
  const Format& f = *format;

  size_t data_at = data_chunk->at;
  size_t data_size = data_chunk->size;
  if (wave) {
    if (data_size == 0) return std::nullopt;
  } else {
    if (data_size <= 8) return std::nullopt;
    const size_t offset = read32(b + data_at, Order::kBig);
    if (offset >= data_size - 8) return std::nullopt;
    data_at += 8 + offset;
    data_size -= 8 + offset;
  }

  if (f.channels < 1 || f.channels > 8) return std::nullopt;
  if (!(f.rate >= 8000 && f.rate <= 192000) || f.rate != std::floor(f.rate)) return std::nullopt;
  if (f.floating ? f.bits != 32 : (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)) {
    return std::nullopt;
  }
  const size_t sample_bytes = f.bits / 8;
  const size_t frame_bytes = sample_bytes * f.channels;
  if (data_size % frame_bytes != 0) return std::nullopt;
  const size_t frames = data_size / frame_bytes;
  if (frames == 0 || (f.counted && frames != f.frames)) return std::nullopt;
  if (mono.size() < frames) return std::nullopt;

  for (size_t i = 0; i < frames; ++i) {
    double sum = 0;
    for (size_t c = 0; c < f.channels; ++c) {
      const double value = sample_at(b + data_at + i * frame_bytes + c * sample_bytes, f);
      if (!(std::fabs(value) <= 16)) return std::nullopt;  // also NaN and infinities
      sum += value;
    }
    mono[i] = static_cast<float>(sum / f.channels);
  }
  return ClickFile{frames, static_cast<uint32_t>(f.rate)};
}

}  // namespace veltano::analysis
