// A playing setlist: its songs, its own copy of the sample bank, the playing transport, and the
// atomics through which the control thread reaches the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "change_exchange.h"
#include "event_ring.h"
#include "lib/click_bank.h"
#include "song.h"

struct VeltanoStream {
  static constexpr uint64_t kNoJump = UINT64_MAX;
  static constexpr uint64_t kUnset = UINT64_MAX;

  VeltanoStream(std::vector<veltano::Song> setlist, uint64_t limit);

  // Audio thread.
  void render(float* out, size_t n);
  // Makes song index the current song; continuing carries the boundary's sub-frame phase.
  void switch_to(uint64_t index, bool continuing);

  std::vector<veltano::Song> songs;
  std::array<float, veltano::kBankSamples> bank{};
  veltano::EventRing events;
  uint64_t limit_frames = 0;
  veltano::ChangeExchange changes;
  std::atomic<uint64_t> jump{kNoJump};
  uint64_t current = 0;
  uint64_t clock = 0;
  uint64_t end_frame = kUnset;
  veltano::Transport transport;
  float applied_gain = 0;
  bool finished = false;
  std::atomic<uint64_t> published_clock{0};
  std::atomic<float> volume{0};
  std::atomic<bool> done{false};

 private:
  void apply_gain(float* out, size_t n, float target);
};

namespace veltano {
using Stream = ::VeltanoStream;
}
