// The sample bank: 51 slots of 8192 samples. Slots 0–49 are the built-in clicks, synthesised
// here; slot 50 is the user's own click and stays silent unless a host fills it.
#pragma once

#include <cstddef>
#include <span>

namespace veltano {

inline constexpr size_t kSlotSamples = 8192;
inline constexpr size_t kBuiltInSounds = 50;
inline constexpr size_t kBankSlots = 51;
inline constexpr size_t kBankSamples = kBankSlots * kSlotSamples;
inline constexpr double kNativeRate = 48000;

// Fills slots 0–49 with the fifty clicks at the given rate and slot 50 with silence. Every
// slot peaks at exactly 1. No allocation, so it also runs inside the web module.
void synthesise_bank(std::span<float, kBankSamples> bank, double rate);

}  // namespace veltano
