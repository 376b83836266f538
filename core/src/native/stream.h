// A playing setlist: its songs, its sample bank and the playing transport. Two
// threads meet here, each through its own face: the control thread offers changes, jumps and
// volumes and drains events; the audio thread renders. Everything render touches beyond the
// exchange, the jump word, the volume and the event ring is the audio side's alone.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "change_exchange.h"
#include "event_ring.h"
#include "lib/click_bank.h"
#include "song.h"

namespace veltano {

class Stream {
 public:
  Stream(std::vector<Song> setlist, uint64_t limit);

  // Control side, before the stream is first rendered: the stream's own bank to copy the
  // samples into, or the native bank itself, which lives as long as the program and is never
  // written (nothing to copy, and only the slots a song plays are ever read in).
  std::span<float, kBankSamples> bank_to_load();
  void use_native_bank(std::span<const float, kBankSamples> samples) { bank_ = samples.data(); }

  // Control side. The song count never changes.
  size_t song_count() const { return songs_.size(); }
  // Takes the song's level as the volume too; a later change overwrites an untaken one.
  void offer_change(const Song& song);
  void request_jump(uint64_t index);
  void set_volume(float level);
  // Writes the drain layout of veltano/engine.h to `out` with at most `max` events; their count.
  size_t drain(double* out, size_t max);

  // Audio side.
  void render(float* out, size_t n);

 private:
  static constexpr uint64_t kNoJump = UINT64_MAX;
  static constexpr uint64_t kUnset = UINT64_MAX;

  // Audio side: makes song index the current song; continuing carries the boundary's sub-frame
  // phase.
  void switch_to(uint64_t index, bool continuing);
  void apply_gain(float* out, size_t n, float target);

  // Fixed at construction (the bank before the first render): both sides read them.
  const std::vector<Song> songs_;
  std::unique_ptr<float[]> own_bank_;
  const float* bank_ = nullptr;
  const uint64_t limit_frames_ = 0;

  // Control side to audio side.
  ChangeExchange changes_;
  std::atomic<uint64_t> jump_{kNoJump};
  std::atomic<float> volume_{0};

  // Audio side only.
  Transport transport_;
  uint64_t current_ = 0;
  uint64_t clock_ = 0;
  uint64_t end_frame_ = kUnset;
  float applied_gain_ = 0;
  bool finished_ = false;

  // Audio side to control side.
  EventRing events_;
  std::atomic<uint64_t> published_clock_{0};
  std::atomic<bool> done_{false};
};

}  // namespace veltano

// The C interface's opaque stream.
struct VeltanoStream final : veltano::Stream {
  using Stream::Stream;
};
