#include "wav_file.h"

#include <bit>

#include "pcm16.h"

namespace veltano::render_tool {
namespace {

// Samples go out as they lie in memory, and WAV data is little-endian.
static_assert(std::endian::native == std::endian::little);

void put_u32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}
void put_u16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string wav_header(uint32_t samples) {
  const uint32_t data_bytes = samples * 2;
  std::string out = "RIFF";
  put_u32(out, data_bytes + 36);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, 48000);
  put_u32(out, 96000);  // bytes per second
  put_u16(out, 2);      // bytes per frame
  put_u16(out, 16);     // bits per sample
  out += "data";
  put_u32(out, data_bytes);
  return out;
}

WavFile::WavFile(std::string path) : file_(std::move(path), wav_header(0)) {}

void WavFile::append(std::span<const float> samples) {
  file_.append(samples, to_pcm16);
  samples_ += samples.size();
}

void WavFile::commit() {
  file_.commit(wav_header(static_cast<uint32_t>(samples_)));
}

}  // namespace veltano::render_tool
