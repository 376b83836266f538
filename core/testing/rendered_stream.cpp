/*
 * Drives the engine through its C functions and turns its flat arrays of doubles into structs.
 * Rendering moves the stream forward and draining collects the events waiting in it, so
 * events_over alternates the two.
 */
#include "rendered_stream.h"

#include <cmath>

#include "veltano/native_bank.h"

namespace veltano::testing {

int64_t DrainedEvent::frame() const {
  // Rounding, not truncating, recovers the whole frame when the time in seconds carries a small
  // floating-point error.
  return std::llround(time * 48000);
}

RenderedStream::RenderedStream(const std::vector<double>& packet, uint32_t seconds) {
  const auto bank = native_bank();
  stream_.reset(veltano_new(packet.data(), packet.size(), bank.data(), bank.size(), seconds));
}

std::vector<float> RenderedStream::render(size_t frames, size_t piece) {
  std::vector<float> out(frames);
  for (size_t at = 0; at < frames; at += piece) {
    // The last piece shrinks to what is left: 1000 frames in pieces of 512 become calls of 512 and
    // 488. piece must be above zero, or the loop would not advance.
    veltano_render(stream_.get(), out.data() + at, std::min(piece, frames - at));
  }
  return out;
}

Drained RenderedStream::drain(size_t max) {
  std::vector<double> buffer(VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * max);
  const size_t n = veltano_drain(stream_.get(), buffer.data(), max);
  Drained drained{buffer[VELTANO_DRAIN_CLOCK], buffer[VELTANO_DRAIN_DONE] == 1.0,
                  buffer[VELTANO_DRAIN_DROPPED], {}};
  for (size_t i = 0; i < n; ++i) {
    // Events follow the header back to back, each VELTANO_DRAIN_EVENT doubles wide.
    const double* e = buffer.data() + VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * i;
    drained.events.push_back({static_cast<int>(e[VELTANO_FIELD_KIND]), e[VELTANO_FIELD_TIME],
                              static_cast<int>(e[VELTANO_FIELD_BAR]),
                              static_cast<int>(e[VELTANO_FIELD_BEAT]), e[VELTANO_FIELD_SPAN],
                              e[VELTANO_FIELD_BPM]});
  }
  return drained;
}

std::vector<DrainedEvent> RenderedStream::events_over(size_t frames) {
  std::vector<DrainedEvent> all;
  constexpr size_t kChunk = 48000;
  for (size_t at = 0; at < frames; at += kChunk) {
    // The audio is discarded; 120000 frames are drained at 48000, 96000 and 120000.
    render(std::min(kChunk, frames - at));
    const auto drained = drain();
    all.insert(all.end(), drained.events.begin(), drained.events.end());
  }
  return all;
}

}  // namespace veltano::testing
