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
// The most values a packet may hold (veltano_new, veltano_change): 128 songs of 16 rows and 256
// map rows each, with room to spare.
#define VELTANO_MAX_VALUES 220000u
// Kinds of event. The engine produces steps, the end and song changes; the web audio host numbers
// its own input-analysis messages 3 and 4, so every host shares one numbering.
#define VELTANO_EVENT_STEP 1u
#define VELTANO_EVENT_END 2u
#define VELTANO_EVENT_ONSET 3u
#define VELTANO_EVENT_LEVEL 4u
#define VELTANO_EVENT_SONG 5u

// Values written by veltano_drain: a header of 4, then 6 per event.
#define VELTANO_DRAIN_HEADER 4u
#define VELTANO_DRAIN_CLOCK 0u    // seconds of audio since the stream started
#define VELTANO_DRAIN_DONE 1u     // 1 once the stream has ended, else 0
#define VELTANO_DRAIN_DROPPED 2u  // events lost since the last drain
#define VELTANO_DRAIN_COUNT 3u    // events written after the header
#define VELTANO_DRAIN_EVENT 6u
#define VELTANO_DRAIN_MAX 16384u

// Positions within one drained event.
#define VELTANO_FIELD_KIND 0u
#define VELTANO_FIELD_TIME 1u  // seconds, stream time
#define VELTANO_FIELD_BAR 2u   // steps: the bar, negative in the count-in; song changes: the song
#define VELTANO_FIELD_BEAT 3u  // steps: the step in the bar
#define VELTANO_FIELD_SPAN 4u  // steps: the step's length in seconds
#define VELTANO_FIELD_BPM 5u   // steps: the tempo at the step's start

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
