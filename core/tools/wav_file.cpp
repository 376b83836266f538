#include "wav_file.h"

#include <algorithm>

namespace veltano::render_tool {
namespace {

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

WavFile::WavFile(std::string path) : file_(std::move(path)) { file_.write(wav_header(0)); }

void WavFile::append(std::span<const float> samples) {
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (float sample : samples) {
    const float scaled = std::clamp(32767.0f * sample, -32768.0f, 32767.0f);
    put_u16(bytes, static_cast<uint16_t>(static_cast<int16_t>(scaled)));  // truncates
  }
  file_.write(bytes);
  samples_ += samples.size();
}

void WavFile::commit() {
  file_.write_at_start(wav_header(static_cast<uint32_t>(samples_)));
  file_.commit();
}

}  // namespace veltano::render_tool
