// The own click's reader and encoder and the backing track's analysis and stretch in the web
// module, for the interface thread and the track worker. The page asks for a room, writes the
// input there and calls; memory is grown past everything in use (the module has no allocator)
// and a room is reused while it is large enough.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "analysis/click_file.h"
#include "analysis/click_text.h"
#include "analysis/track_analysis.h"
#include "analysis/track_stretch.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

namespace analysis = veltano::analysis;

constexpr size_t kPage = 65536;

size_t aligned(size_t bytes) {
  return (bytes + 15) / 16 * 16;
}

struct Room {
  std::byte* base = nullptr;
  size_t capacity = 0;

  // At least `bytes` of room, or null when memory cannot grow that far.
  std::byte* at_least(size_t bytes) {
    if (bytes <= capacity) return base;
    const size_t pages = (bytes + kPage - 1) / kPage;
    const auto old_pages = __builtin_wasm_memory_grow(0, pages);
    if (old_pages == static_cast<decltype(old_pages)>(-1)) return nullptr;
    base = reinterpret_cast<std::byte*>(old_pages * kPage);
    capacity = pages * kPage;
    return base;
  }
};

int32_t address(const void* p) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
}

// Click text and clip, grown once on first use.
struct ClickBuffers {
  char text[analysis::kClickTextMax];
  float clip[analysis::kClickSamples];
};
Room click_buffers_room;
ClickBuffers* click_buffers() {
  static ClickBuffers* buffers = nullptr;
  if (!buffers) {
    std::byte* at = click_buffers_room.at_least(sizeof(ClickBuffers));
    if (at) buffers = new (at) ClickBuffers;
  }
  return buffers;
}

Room click_room_memory;
size_t click_room_bytes = 0;

struct TrackRoom {
  Room room;
  size_t channels = 0, length = 0, frames = 0;
  float* input = nullptr;
  float* output = nullptr;
  double* window = nullptr;
  size_t window_length = 0;
  analysis::TrackScratch* scratch = nullptr;
};
TrackRoom track;
// bpm (NaN for none), first, confidence, then the 240 peaks.
double track_values[3 + analysis::kTrackPeaks];

}  // namespace

// Room for a click file of `bytes` bytes, or for bytes / 4 float samples; 0 when refused.
EXPORT(click_room) int32_t click_room(int32_t bytes) {
  click_room_bytes = 0;
  // A decoded sound may be long; the room holds the bytes and, after them, a sample per byte.
  if (bytes <= 0 || 5 * uint64_t{static_cast<uint32_t>(bytes)} + 16 > 0xF0000000u) return 0;
  const size_t size = static_cast<size_t>(bytes);
  // The file and its mono samples (never more samples than bytes).
  std::byte* base = click_room_memory.at_least(aligned(size) + 4 * size);
  if (!base || !click_buffers()) return 0;
  click_room_bytes = size;
  return address(base);
}

// Reads the first n bytes of the room as a click file and encodes it: the text's length at
// `click_text`, 0 for an invalid click sample.
EXPORT(click_import) int32_t click_import(int32_t n) {
  if (n <= 0 || static_cast<size_t>(n) > click_room_bytes) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(click_room_memory.base);
  auto* mono = reinterpret_cast<float*>(click_room_memory.base + aligned(click_room_bytes));
  const auto file = analysis::parseClickFile(std::span(bytes, static_cast<size_t>(n)),
                                             std::span(mono, static_cast<size_t>(n)));
  if (!file) return 0;
  const auto length = analysis::encodeClick(std::span<const float>(mono, file->frames), file->rate,
                                            click_buffers()->text);
  return length ? static_cast<int32_t>(*length) : 0;
}

// Encodes n float samples at `rate` written at the start of the room (decoded by the platform).
EXPORT(click_encode) int32_t click_encode(int32_t n, double rate) {
  if (n <= 0 || 4 * static_cast<size_t>(n) > click_room_bytes) return 0;
  const auto* samples = reinterpret_cast<const float*>(click_room_memory.base);
  const auto length = analysis::encodeClick(std::span(samples, static_cast<size_t>(n)), rate,
                                            click_buffers()->text);
  return length ? static_cast<int32_t>(*length) : 0;
}

// Room for a click text of up to 21848 characters; the same place holds an encoded text.
EXPORT(click_text) int32_t click_text() {
  ClickBuffers* buffers = click_buffers();
  return buffers ? address(buffers->text) : 0;
}

// Decodes the first n characters at `click_text` at `rate`: the sample count at `click_clip`,
// 0 for an invalid click sample.
EXPORT(click_decode) int32_t click_decode(int32_t n, double rate) {
  ClickBuffers* buffers = click_buffers();
  if (!buffers || n <= 0 || static_cast<size_t>(n) > analysis::kClickTextMax) return 0;
  const auto count = analysis::decodeClick(std::string_view(buffers->text, static_cast<size_t>(n)),
                                           rate, buffers->clip);
  return count ? static_cast<int32_t>(*count) : 0;
}

EXPORT(click_clip) int32_t click_clip() {
  ClickBuffers* buffers = click_buffers();
  return buffers ? address(buffers->clip) : 0;
}

// Room for a track of `channels` (1 or 2) × `length` samples, channel after channel, and for its
// stretch to `frames` per channel (0 for an analysis only). Returns the input's address, 0 when
// refused.
EXPORT(track_room) int32_t track_room(int32_t channels, int32_t length, int32_t frames, double hz) {
  track.channels = 0;
  if (channels < 1 || channels > 2 || length <= 0 || frames < 0 ||
      static_cast<size_t>(frames) > analysis::kStretchLongest) {
    return 0;
  }
  const auto c = static_cast<size_t>(channels);
  const auto l = static_cast<size_t>(length);
  const auto f = static_cast<size_t>(frames);
  const size_t window = frames > 0 ? analysis::stretch_window(hz) : 0;
  // In 64 bits first: the 32-bit sizes of the module would wrap for a long enough track.
  const uint64_t wanted = 4 * uint64_t{c} * l + 4 * uint64_t{c} * f + 8 * uint64_t{window} +
                          sizeof(analysis::TrackScratch) + 64;
  if (window > analysis::kStretchLongest || wanted > 0xF0000000u) return 0;
  const size_t input_bytes = aligned(4 * c * l);
  const size_t output_bytes = aligned(4 * c * f);
  const size_t window_bytes = aligned(8 * window);
  const size_t total = input_bytes + output_bytes + window_bytes + sizeof(analysis::TrackScratch);
  std::byte* base = track.room.at_least(total);
  if (!base) return 0;
  track.channels = c;
  track.length = l;
  track.frames = f;
  track.input = reinterpret_cast<float*>(base);
  track.output = reinterpret_cast<float*>(base + input_bytes);
  track.window = reinterpret_cast<double*>(base + input_bytes + output_bytes);
  track.window_length = window;
  track.scratch = new (base + input_bytes + output_bytes + window_bytes) analysis::TrackScratch;
  return address(track.input);
}

// analyseTrack over channel 0 of the room: 0 with the result at `track_result`, 1 for "audio",
// 2 for "silence".
EXPORT(track_analyse) int32_t track_analyse(double hz) {
  if (track.channels == 0) return 1;
  const auto result =
      analysis::analyseTrack(std::span<const float>(track.input, track.length), hz, *track.scratch);
  if (result.error == analysis::TrackError::kAudio) return 1;
  if (result.error == analysis::TrackError::kSilence) return 2;
  track_values[0] = result.bpm.value_or(NAN);
  track_values[1] = result.first;
  track_values[2] = result.confidence;
  for (size_t i = 0; i < analysis::kTrackPeaks; ++i) track_values[3 + i] = result.peaks[i];
  return 0;
}

EXPORT(track_result) int32_t track_result() {
  return address(track_values);
}

// stretchTrack of the room's channels to its frames, then the fade at both ends: 1 with the
// channels at `track_output`, 0 for "length".
EXPORT(track_stretch) int32_t track_stretch(double hz) {
  if (track.channels == 0 || track.frames == 0) return 0;
  std::span<const float> in[2];
  std::span<float> out[2];
  for (size_t c = 0; c < track.channels; ++c) {
    in[c] = std::span<const float>(track.input + c * track.length, track.length);
    out[c] = std::span<float>(track.output + c * track.frames, track.frames);
  }
  if (!analysis::stretchTrack(std::span(in, track.channels), hz, track.frames,
                              std::span(out, track.channels),
                              std::span(track.window, track.window_length))) {
    return 0;
  }
  for (size_t c = 0; c < track.channels; ++c) analysis::fadeTrackEnds(out[c], hz);
  return 1;
}

EXPORT(track_output) int32_t track_output() {
  return address(track.output);
}
