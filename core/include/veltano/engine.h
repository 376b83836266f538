// The click engine's entry points. Every pointer argument is borrowed for the call only.
// Failures are reported by a null, false or zero result, never by an exception or a message,
// so these are safe to call from a real-time thread and across a language boundary.
#ifndef VELTANO_ENGINE_H
#define VELTANO_ENGINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeltanoStream VeltanoStream;

// Bytes in a sample bank: 51 slots of 8192 little-endian f32 samples.
#define VELTANO_BANK_BYTES 1671168u
// Values written by veltano_drain: 4 header values, then 6 per event.
#define VELTANO_DRAIN_HEADER 4u
#define VELTANO_DRAIN_EVENT 6u
#define VELTANO_DRAIN_MAX 16384u

VeltanoStream* veltano_new(const double* values, size_t count, const uint8_t* bank,
                           size_t bank_length, uint32_t seconds);
// Audio thread only.
void veltano_render(VeltanoStream* stream, float* out, size_t n);
// The remaining four must all come from one control thread.
bool veltano_change(VeltanoStream* stream, const double* values, size_t count);
bool veltano_jump(VeltanoStream* stream, size_t index);
bool veltano_volume(VeltanoStream* stream, float level);
size_t veltano_drain(VeltanoStream* stream, double* out, size_t max);

#ifdef __cplusplus
}

#include <memory>

namespace veltano {

// The engine never frees a stream itself; its owner does, once the audio thread has stopped
// calling veltano_render.
void release_stream(VeltanoStream* stream) noexcept;

struct StreamRelease {
  void operator()(VeltanoStream* stream) const noexcept { release_stream(stream); }
};
using OwnedStream = std::unique_ptr<VeltanoStream, StreamRelease>;

}  // namespace veltano
#endif

#endif
