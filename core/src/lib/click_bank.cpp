/*
 * Fills equal slots with short percussive sounds, five consecutive variants to a family. Each
 * sample is a raw waveform times an exponential decay times a fade at the slot's edges, and each
 * slot is then scaled by its own peak. A single noise generator runs through all the slots, so
 * changing the order or number of its steps alters the sounds that come later.
 */
#include "click_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace veltano {
namespace {

// The order matters: these values index both tables below and come from the sound number divided
// by 5.
enum Family { kWood, kQuartz, kClaves, kBamboo, kBell, kHiHat, kSnare, kKick, kMarimba, kPulse };

constexpr double kBaseFrequency[] = {865, 1270, 2150, 540, 1318, 6750, 230, 89, 440, 932};
constexpr double kBaseDecay[] = {88, 125, 106, 69, 30, 69, 55, 32, 39, 155};

// Noise shared by the whole bank: one generator step before every sample of every slot.
class Noise {
 public:
  double next() {
    // Unsigned arithmetic wraps modulo 2^32, and the scaling maps the state onto [-1, 1).
    state_ = 1664525u * state_ + 1013904223u;
    return state_ / 2147483648.0 - 1;
  }

 private:
  uint32_t state_ = 17;
};

// `h` is the phase in radians, `t` the time in seconds, and `differenced` the noise minus its
// previous value, which stresses high frequencies.
double raw_sample(Family family, double h, double t, double noise, double differenced) {
  using std::exp;
  using std::sin;
  switch (family) {
    case kWood:
      return sin(h) + 0.38 * sin(2.84 * h) + 0.18 * noise;
    case kQuartz:
      return sin(h) + 0.3 * sin(2 * h);
    case kClaves:
      return sin(h) + 0.6 * sin(1.48 * h) + 0.22 * differenced;
    case kBamboo:
      return sin(h) + 0.55 * sin(1.07 * h) + 0.1 * noise;
    case kBell:
      return sin(h) + 0.55 * sin(2.01 * h) + 0.28 * sin(4.12 * h);
    case kHiHat: {
      const double s = sin(h);
      // The sign of the sine makes a square wave.
      return differenced + 0.35 * ((s > 0) - (s < 0));
    }
    case kSnare:
      return 0.75 * noise + sin(h) * exp(-60 * t);
    case kKick:
      // The extra phase settles at 6 radians, so the pitch starts about 134 Hz higher and quickly
      // falls to the base.
      return sin(h + 6 * (1 - exp(-140 * t))) + 0.18 * noise * exp(-200 * t);
    case kMarimba:
      return sin(h) + 0.55 * sin(4 * h) * exp(-90 * t);
    case kPulse:
      return std::tanh(4 * sin(h));
  }
  return 0;
}

}  // namespace

void synthesise_bank(std::span<float, kBankSamples> bank, double rate) {
  Noise noise;
  for (size_t sound = 0; sound < kBuiltInSounds; ++sound) {
    const auto family = static_cast<Family>(sound / 5);
    const double variant = static_cast<double>(sound % 5);
    // Variants rise by a sixth of an octave and ring longer: sound 4 has 865 × 2^(4/6), about 1373
    // Hz, and a decay of 88 / 1.44, about 61.
    const double frequency = kBaseFrequency[family] * std::exp2(variant / 6);
    const double decay = kBaseDecay[family] / (1 + variant / 9);
    const std::span<float> slot = bank.subspan(sound * kSlotSamples, kSlotSamples);

    double previous = 0;
    float peak = 0;
    for (size_t b = 0; b < kSlotSamples; ++b) {
      const double s = noise.next();
      const double differenced = s - previous;
      previous = s;
      const double t = static_cast<double>(b) / rate;
      const double h = 2 * std::numbers::pi * frequency * t;
      // Fades in over 8 samples and out over the last 90; the first and last samples are exactly
      // 0, so a slot starts and ends without a jump.
      const double edge = std::min(
          {1.0, static_cast<double>(b) / 8, static_cast<double>(kSlotSamples - 1 - b) / 90});
      const double value = raw_sample(family, h, t, s, differenced) * std::exp(-decay * t) * edge;
      slot[b] = static_cast<float>(value);
      peak = std::max(peak, std::fabs(slot[b]));
    }
    // Dividing the stored values by their own peak makes that sample exactly 1.
    for (float& sample : slot) sample /= peak;
  }
  std::fill(bank.begin() + kBuiltInSounds * kSlotSamples, bank.end(), 0.0f);
}

}  // namespace veltano
