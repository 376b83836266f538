/*
 * Assembles a WAV file in memory as a byte string. The sample data and the format chunk are built
 * first, because the RIFF header written ahead of them needs their sizes. Every number goes out
 * low byte first, whatever the host's byte order.
 */
#include "wav_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltano::testing {
namespace {

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>((v >> 8) & 255));
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void put_sample(std::string& out, double value, const Encoding& e) {
  // Float samples are written as 32 bits whatever e.bits says, so a float encoding must set bits
  // to 32 for the header to agree.
  if (e.tag == 3) {
    const float f = static_cast<float>(value);
    uint32_t word;
    std::memcpy(&word, &f, sizeof word);
    put32(out, word);
    return;
  }
  const double scale = std::ldexp(1.0, e.bits - 1);
  // Full scale is asymmetric: at 16 bits, 1.0 scales to 32768 and is clamped to 32767, while -1.0
  // keeps -32768.
  const auto q = static_cast<int64_t>(std::clamp(std::round(value * scale), -scale, scale - 1));
  for (int b = 0; b < e.bits / 8; ++b) out.push_back(static_cast<char>((q >> (8 * b)) & 255));
}

}  // namespace

std::string wav_file(const Signal& signal, int channels, const Encoding& e) {
  std::string data;
  for (const float x : signal.samples) {
    if (channels == 1) put_sample(data, x, e);
    for (int c = 0; c < channels && channels > 1; ++c)
      put_sample(data, x * (c % 2 == 0 ? 1.5 : 0.5), e);
  }
  std::string fmt;
  put16(fmt, e.extensible ? 0xFFFE : e.tag);
  put16(fmt, static_cast<uint32_t>(channels));
  put32(fmt, static_cast<uint32_t>(signal.rate));
  put32(fmt, static_cast<uint32_t>(signal.rate) * static_cast<uint32_t>(channels) * e.bits / 8);
  put16(fmt, static_cast<uint32_t>(channels) * e.bits / 8);
  put16(fmt, e.bits);
  if (e.extensible) {
    // The extension size counts the bytes after this field: 2 + 4 + 2 + 14 = 22.
    put16(fmt, 22);
    put16(fmt, e.bits);
    put32(fmt, 0);
    put16(fmt, e.tag);
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string out = "RIFF";
  // Counts everything after this field: "WAVE", the optional 10-byte chunk, and two chunks with
  // 8-byte headers.
  put32(out, static_cast<uint32_t>(4 + (e.odd_chunk ? 10 : 0) + 8 + fmt.size() + 8 + data.size()));
  out += "WAVE";
  if (e.odd_chunk) {
    out += "LIST";
    // The size says 1 although two bytes follow, since RIFF leaves the pad byte out of the count.
    put32(out, 1);
    out += std::string("x\0", 2);
  }
  out += "fmt ";
  put32(out, static_cast<uint32_t>(fmt.size()));
  out += fmt + "data";
  put32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}

}  // namespace veltano::testing
