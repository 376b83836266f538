#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "lib/click_bank.h"
#include "veltano/engine.h"
#include "veltano/native_bank.h"

namespace veltano {
namespace {

std::vector<float> bank_at(double rate) {
  std::vector<float> bank(kBankSamples);
  synthesise_bank(std::span<float, kBankSamples>(bank), rate);
  return bank;
}

TEST(ClickBank, NativeBankHasTheEngineSizeAndEverySoundPeaksAtOne) {
  const auto bytes = native_bank();
  ASSERT_EQ(bytes.size(), VELTANO_BANK_BYTES);
  std::vector<float> bank(kBankSamples);
  std::memcpy(bank.data(), bytes.data(), bytes.size());
  for (size_t slot = 0; slot < kBankSlots; ++slot) {
    float peak = 0;
    for (size_t b = 0; b < kSlotSamples; ++b) {
      const float sample = bank[slot * kSlotSamples + b];
      ASSERT_TRUE(std::isfinite(sample));
      peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_EQ(peak, slot < kBuiltInSounds ? 1.0f : 0.0f) << "slot " << slot;
    // The edge window starts every sound from silence and fades it to silence.
    EXPECT_EQ(bank[slot * kSlotSamples], 0.0f);
    EXPECT_EQ(bank[slot * kSlotSamples + kSlotSamples - 1], 0.0f);
  }
}

// The native bank is a table written at build time; it must be the synthesis at 48 kHz, bit for
// bit (a stale or differently built table would change every render).
TEST(ClickBank, NativeTableIsTheSynthesisAtTheNativeRate) {
  const auto bytes = native_bank();
  const auto synthesised = bank_at(kNativeRate);
  ASSERT_EQ(bytes.size(), synthesised.size() * sizeof(float));
  EXPECT_EQ(std::memcmp(bytes.data(), synthesised.data(), bytes.size()), 0);
  // Aligned for the engine's float reads.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % alignof(float), 0u);
}

TEST(ClickBank, SameEveryRunAndDependsOnTheRate) {
  EXPECT_EQ(bank_at(48000), bank_at(48000));
  EXPECT_NE(bank_at(44100), bank_at(48000));
}

// Independent sample formulas for a few sounds. The normalisation divides the whole slot by
// one number, so the ratio of two samples of a slot must match the raw formula's ratio.
double raw(size_t sound, size_t b, double rate) {
  const size_t family = sound / 5;
  const double v = static_cast<double>(sound % 5);
  const double base[] = {865, 1270, 2150, 540, 1318, 6750, 230, 89, 440, 932};
  const double decay[] = {88, 125, 106, 69, 30, 69, 55, 32, 39, 155};
  const double f = base[family] * std::pow(2.0, v / 6);
  const double d = decay[family] / (1 + v / 9);
  const double t = b / rate;
  const double h = 2 * std::numbers::pi * f * t;
  // The generator has stepped once for every sample before this one in the bank, and once now.
  uint32_t x = 17;
  double s = 0, previous = 0;
  const uint64_t steps = sound * kSlotSamples + b + 1;
  for (uint64_t i = 0; i < steps; ++i) {
    x = 1664525u * x + 1013904223u;
    previous = s;
    s = x / 2147483648.0 - 1;
  }
  if (b == 0) previous = 0;
  double value = 0;
  switch (family) {
    case 0:
      value = std::sin(h) + 0.38 * std::sin(2.84 * h) + 0.18 * s;
      break;
    case 2:
      value = std::sin(h) + 0.6 * std::sin(1.48 * h) + 0.22 * (s - previous);
      break;
    case 4:
      value = std::sin(h) + 0.55 * std::sin(2.01 * h) + 0.28 * std::sin(4.12 * h);
      break;
    case 7:
      value = std::sin(h + 6 * (1 - std::exp(-140 * t))) + 0.18 * s * std::exp(-200 * t);
      break;
    case 9:
      value = std::tanh(4 * std::sin(h));
      break;
    default:
      ADD_FAILURE() << "no reference for family " << family;
  }
  const double edge = std::min({1.0, b / 8.0, (8191.0 - b) / 90});
  return value * std::exp(-d * t) * edge;
}

TEST(ClickBank, SamplesFollowTheFamilyFormulas) {
  const auto bank = bank_at(48000);
  struct Case {
    size_t sound;
    size_t a, b;  // two sample positions, both well inside the slot
  };
  for (const Case c : {Case{0, 40, 300}, Case{3, 20, 700}, Case{11, 50, 120}, Case{24, 100, 4000},
                       Case{35, 30, 900}, Case{47, 10, 77}}) {
    const double expected = raw(c.sound, c.a, 48000) / raw(c.sound, c.b, 48000);
    const double actual = static_cast<double>(bank[c.sound * kSlotSamples + c.a]) /
                          bank[c.sound * kSlotSamples + c.b];
    EXPECT_NEAR(actual, expected, 1e-5 * std::fabs(expected)) << "sound " << c.sound;
  }
}

}  // namespace
}  // namespace veltano
