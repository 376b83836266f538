// The metronome itself: advances through bars, steps and subdivisions frame by frame and mixes
// click samples into a mono buffer. Every tick time is computed from the step's origin, so no
// rounding error accumulates. Audio thread only; no heap, no locks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "click_bank.h"
#include "map_row.h"
#include "pattern_block.h"
#include "song_fields.h"

namespace veltano {

inline constexpr size_t kMaxVoices = 2496;
inline constexpr size_t kMaxMapRows = 256;

struct Bend {
  uint32_t fraction = 0;  // of the step, in billionths
  uint32_t bpm10 = 0;
};

struct Voice {
  uint32_t position = 0;  // slot × 8192 + samples already played
  float gain = 0;
};

struct Transport {
  std::array<Bend, kMaxMapRows> bends{};
  std::array<MapRow, kMaxMapRows> map{};
  std::array<Voice, kMaxVoices> voices{};
  double rate = kNativeRate;
  uint64_t frames = 0;
  double beat_start = 0;
  double next_tick = 0;
  double beat_frames = 0;
  uint64_t bend_count = 0;
  uint64_t beats = 0;
  uint64_t beat = 0;
  PatternBlock pattern;
  PatternBlock source;
  uint64_t voice_count = 0;
  uint64_t event_beat = 0;
  double span = 0;
  uint64_t map_count = 0;
  int32_t bar = 0;
  uint32_t sub = 0;
  uint32_t poly_count = 0;
  uint32_t rng = 1;
  int32_t event_offset = -1;
  int32_t event_bar = 0;
  uint32_t event_bpm = 0;
  Trainer trainer;
  bool muted = false;
  bool reload = false;

  // Fills out with the next frames. Stops early, leaving silence, only when the song reaches
  // its end bar; the step event fields tell whether a step started in this call.
  void render(float* out, size_t n, const float* bank);

  // Frame time of the next polyrhythm click; infinity when there is no polyrhythm.
  double poly_time() const;

  bool ended() const { return trainer.end > 0 && bar >= trainer.end; }

  // Sub-frame offset of the boundary where this song stopped, carried into the next song.
  double boundary_phase() const;
  void begin_at(double phase) { beat_start = next_tick = phase; }

  // Takes a song's pattern, map and trainer values; they apply from the next step.
  void load_song(const Transport& song);

 private:
  bool tick(float* out, size_t i, size_t n);
  void prepare_step(size_t i);
  void carry_tempo_points();
  void apply_map(bool reloaded);
  void start_voice(uint64_t slot, double gain);
  void mix(float* out, size_t k, const float* bank);
  double step_frames_at(uint32_t bpm10) const;
  double frames_into_step(double position) const;
};

}  // namespace veltano
