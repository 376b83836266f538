/*
 * Plays a setlist in short pieces and queues events for steps, song changes and the end. Each
 * render call first takes a pending change and a jump request, then for each piece runs the
 * transport, queues its step, applies the gain and advances the clock. A song reaching its end bar
 * hands over to the next within the same buffer; the last song's end or the time limit finishes
 * the stream for good.
 */
#include "stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "veltano/engine.h"

namespace {

// Render pieces short enough that at most one step starts in each (the shortest step is 450
// frames), so one set of step event fields per piece suffices.
constexpr size_t kPieceFrames = 128;
// One-pole smoothing of the gain: about 3 ms at 48 kHz.
constexpr float kGainStep = 0.00692f;
constexpr float kGainSnap = 1e-6f;

}  // namespace

// The setlist must not be empty. The other initialisers read the songs member, so it has to be
// declared before them.
VeltanoStream::VeltanoStream(std::vector<veltano::Song> setlist, uint64_t limit)
    : songs(std::move(setlist)),
      limit_frames(limit),
      transport(songs[0].transport),
      applied_gain(songs[0].level),
      volume(songs[0].level) {}

// The phase is read before the transport is overwritten. Carrying it keeps a boundary at frame
// 1000.3 from losing its 0.3 when the next song follows on; a jump starts at phase 0.
void VeltanoStream::switch_to(uint64_t index, bool continuing) {
  const double phase = continuing ? transport.boundary_phase() : 0;
  transport = songs[index].transport;
  transport.begin_at(phase);
  current = index;
  applied_gain = songs[index].level;
  events.push({.time = clock, .kind = VELTANO_EVENT_SONG, .bar = static_cast<int32_t>(index)});
}

void VeltanoStream::apply_gain(float* out, size_t n, float target) {
  if (applied_gain == target) {
    for (size_t j = 0; j < n; ++j) out[j] *= target;
    return;
  }
  for (size_t j = 0; j < n; ++j) {
    applied_gain += (target - applied_gain) * kGainStep;
    // Without the snap the gain would only creep towards the target and might never take the
    // constant-gain path above.
    if (std::fabs(target - applied_gain) < kGainSnap) applied_gain = target;
    out[j] *= applied_gain;
  }
}

void VeltanoStream::render(float* out, size_t n) {
  if (finished) {
    std::memset(out, 0, n * sizeof(float));
    return;
  }
  if (const veltano::Song* change = changes.take()) transport.load_song(change->transport);
  const uint64_t requested = jump.exchange(kNoJump, std::memory_order_acq_rel);
  if (requested < songs.size()) switch_to(requested, false);

  size_t pos = 0;
  while (pos < n) {
    const float target =
        songs.size() == 1 ? volume.load(std::memory_order_relaxed) : songs[current].level;
    const size_t k =
        static_cast<size_t>(std::min<uint64_t>({n - pos, end_frame - clock, kPieceFrames}));
    const uint64_t before = transport.frames;
    transport.render(out + pos, k, bank.data());
    // Less than k when the end bar falls inside the piece; the next song then starts at that
    // frame, over the silent tail.
    const size_t rendered = static_cast<size_t>(transport.frames - before);

    if (transport.event_offset >= 0) {
      const uint64_t t = clock + static_cast<uint64_t>(transport.event_offset);
      // Set once per stream, so later songs share the limit instead of restarting it.
      if (end_frame == kUnset && limit_frames != 0 && transport.event_bar >= 0) {
        end_frame = t + limit_frames;  // the time limit counts from bar 0
      }
      events.push({.time = t,
                   .span = transport.span,
                   .kind = VELTANO_EVENT_STEP,
                   .bar = transport.event_bar,
                   .beat = static_cast<uint32_t>(transport.event_beat),
                   .bpm10 = transport.event_bpm});
    }
    apply_gain(out + pos, rendered, target);
    clock += rendered;

    if (transport.ended() || clock >= end_frame) {
      if (current + 1 < songs.size() && clock < end_frame) {
        switch_to(current + 1, true);
      } else {
        std::memset(out + pos + rendered, 0, (n - pos - rendered) * sizeof(float));
        finished = true;
        events.push({.time = clock, .kind = VELTANO_EVENT_END});
        break;
      }
    }
    pos += rendered;
  }
  published_clock.store(clock, std::memory_order_release);
  // Events first: a drain that sees the stream done must also see its end event.
  events.publish();
  if (finished) done.store(true, std::memory_order_release);
}
