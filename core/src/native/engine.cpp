// The six C entry points over a Stream. Each validates its arguments and reports failure by
// its result alone.
#include "veltano/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "packet.h"
#include "stream.h"
#include "veltano/native_bank.h"

namespace {

constexpr size_t kMinValues = 23;
constexpr size_t kMaxValues = VELTANO_MAX_VALUES;
constexpr uint32_t kMaxLimitSeconds = 86400;
constexpr float kMaxBankSample = 1.01f;

bool finite_values(const double* values, size_t count) {
  if (values == nullptr || count < kMinValues || count > kMaxValues) return false;
  return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// Reads every song; null on any malformed song, on more than 128 songs, or on values left over.
bool read_setlist(const double* values, size_t count, std::vector<veltano::Song>& songs) {
  veltano::Packet packet(values, count);
  while (packet.left() > 0) {
    if (songs.size() == veltano::kMaxSongs) return false;
    songs.emplace_back();
    if (!packet.song(songs.back())) return false;
  }
  return !songs.empty();
}

bool read_bank(const uint8_t* bytes, size_t length, veltano::Stream& stream) {
  if (bytes == nullptr || length != VELTANO_BANK_BYTES) return false;
  static_assert(VELTANO_BANK_BYTES == veltano::kBankSamples * sizeof(float));
  static_assert(std::endian::native == std::endian::little);
  // The program's own table is checked by its tests; it is read where it lies.
  if (bytes == veltano::native_bank().data()) {
    stream.use_native_bank(std::span<const float, veltano::kBankSamples>(
        reinterpret_cast<const float*>(bytes), veltano::kBankSamples));
    return true;
  }
  float* const bank = stream.bank_to_load().data();
  std::memcpy(bank, bytes, length);
  return std::all_of(bank, bank + veltano::kBankSamples, [](float sample) {
    return std::isfinite(sample) && std::fabs(sample) <= kMaxBankSample;
  });
}

}  // namespace

extern "C" {

VeltanoStream* veltano_new(const double* values, size_t count, const uint8_t* bank,
                           size_t bank_length, uint32_t seconds) {
  if (!finite_values(values, count)) return nullptr;
  try {
    std::vector<veltano::Song> songs;
    if (!read_setlist(values, count, songs)) return nullptr;
    songs.shrink_to_fit();
    const uint64_t limit = uint64_t{std::min(seconds, kMaxLimitSeconds)} * 48000;
    auto stream = std::make_unique<VeltanoStream>(std::move(songs), limit);
    if (!read_bank(bank, bank_length, *stream)) return nullptr;
    return stream.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void veltano_render(VeltanoStream* stream, float* out, size_t n) {
  if (stream == nullptr || out == nullptr || n == 0) return;
  stream->render(out, n);
}

bool veltano_change(VeltanoStream* stream, const double* values, size_t count) {
  if (stream == nullptr || !finite_values(values, count) || stream->song_count() != 1) {
    return false;
  }
  veltano::Packet packet(values, count);
  veltano::Song song;
  if (!packet.song(song) || packet.left() != 0) return false;
  stream->offer_change(song);
  return true;
}

bool veltano_jump(VeltanoStream* stream, size_t index) {
  if (stream == nullptr || index >= stream->song_count()) return false;
  stream->request_jump(index);
  return true;
}

bool veltano_volume(VeltanoStream* stream, float level) {
  if (!std::isfinite(level) || stream == nullptr || stream->song_count() != 1) return false;
  stream->set_volume(std::clamp(level, 0.0f, 1.0f));
  return true;
}

size_t veltano_drain(VeltanoStream* stream, double* out, size_t max) {
  if (stream == nullptr || out == nullptr || max > VELTANO_DRAIN_MAX) return 0;
  return stream->drain(out, max);
}

}  // extern "C"

namespace veltano {

void release_stream(VeltanoStream* stream) noexcept {
  delete stream;
}

}  // namespace veltano
