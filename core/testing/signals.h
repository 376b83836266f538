// Test signals for the listening analysers: notes, noise bursts and bank clicks added into a
// mono buffer at exact times, and a run of the onset picker over it in the processor's blocks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/attacks.h"

namespace veltano::testing {

struct Signal {
  double rate = 48000;
  std::vector<float> samples;

  Signal(double rate, double seconds);
  size_t frame(double seconds) const;

  // Harmonics 1..harmonics at 1/h, rising linearly over `rise` seconds, decaying at `decay` per
  // second.
  Signal& tone(double at, double frequency, double amplitude, double decay, int harmonics,
               double rise);
  // Uniform noise of `length` seconds decaying at `decay` per second.
  Signal& noise(double at, double amplitude, double decay, double length, uint32_t seed = 7);
  Signal& click(double at, std::span<const float> bank, size_t id, double gain);
};

// The click bank at a rate, as the web host synthesises it.
std::vector<float> bank_at(double rate);

// Runs a fresh picker over the signal in 128-frame blocks from time 0, as the processor does.
std::vector<analysis::OnsetMessage> onsets_of(const Signal& signal,
                                              analysis::Instrument instrument);

}  // namespace veltano::testing
