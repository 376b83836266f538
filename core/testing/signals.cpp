/*
 * Synthesises test audio and feeds it to the onset analyser. The generators add to what the buffer
 * already holds and return the signal, so calls can be chained and sounds overlap; whatever runs
 * past the end of the buffer is dropped. onsets_of then plays the finished buffer through a new
 * analyser and gathers what it posts.
 */
#include "signals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace veltano::testing {
namespace {

class Collected final : public analysis::OnsetHost {
 public:
  double ticket() const override { return 0; }
  void post(const analysis::OnsetMessage& message) override { messages.push_back(message); }
  std::vector<analysis::OnsetMessage> messages;
};

}  // namespace

Signal::Signal(double rate, double seconds)
    : rate(rate), samples(static_cast<size_t>(std::llround(rate * seconds))) {}

size_t Signal::frame(double seconds) const {
  // Rounds to the nearest frame: 0.0001 seconds at 48 kHz is 4.8 and becomes frame 5. The result
  // is unsigned, so times must not be negative.
  return static_cast<size_t>(std::llround(seconds * rate));
}

Signal& Signal::tone(double at, double frequency, double amplitude, double decay, int harmonics,
                     double rise) {
  for (size_t i = frame(at); i < samples.size(); ++i) {
    const double t = static_cast<double>(i - frame(at)) / rate;
    // The attack ramp and the decay multiply: with a rise of 0.01 seconds, the sample at 0.005 has
    // half the amplitude, less the decay so far.
    const double envelope = amplitude * std::exp(-decay * t) * std::min(1.0, t / rise);
    double value = 0;
    for (int h = 1; h <= harmonics; ++h) {
      value += std::sin(2 * std::numbers::pi * frequency * h * t) / h;
    }
    samples[i] += static_cast<float>(envelope * value);
  }
  return *this;
}

Signal& Signal::noise(double at, double amplitude, double decay, double length, uint32_t seed) {
  const size_t end = std::min(samples.size(), frame(at + length));
  for (size_t i = frame(at); i < end; ++i) {
    // Unsigned arithmetic wraps at 2^32, which this generator relies on; the same seed repeats the
    // same noise.
    seed = 1664525u * seed + 1013904223u;
    const double t = static_cast<double>(i - frame(at)) / rate;
    // Dividing by 2^31 and subtracting 1 maps the 32-bit seed onto -1 up to just below 1: 0 gives
    // -1 and 2147483648 gives 0.
    samples[i] += static_cast<float>(amplitude * std::exp(-decay * t) * (seed / 2147483648.0 - 1));
  }
  return *this;
}

Signal& Signal::click(double at, std::span<const float> bank, size_t id, double gain) {
  const size_t start = frame(at);
  for (size_t j = 0; j < kSlotSamples && start + j < samples.size(); ++j) {
    samples[start + j] += static_cast<float>(gain * bank[id * kSlotSamples + j]);
  }
  return *this;
}

std::vector<float> bank_at(double rate) {
  std::vector<float> bank(kBankSamples);
  synthesise_bank(std::span<float, kBankSamples>(bank), rate);
  return bank;
}

std::vector<analysis::OnsetMessage> onsets_of(const Signal& signal,
                                              analysis::Instrument instrument) {
  const auto bank = bank_at(signal.rate);
  // The bank is synthesised at the signal's own rate, so the analyser's clicks match the audio it
  // hears.
  auto attacks = std::make_unique<analysis::Attacks>(analysis::Bank(bank), signal.rate);
  attacks->reset(instrument, 0);
  Collected host;
  for (size_t f = 0; f < signal.samples.size(); f += 128) {
    // The final block may be short: 300 samples arrive as 128, 128 and 44.
    const size_t n = std::min<size_t>(128, signal.samples.size() - f);
    attacks->consume(std::span(signal.samples.data() + f, n), host,
                     static_cast<double>(f) / signal.rate);
  }
  return host.messages;
}

}  // namespace veltano::testing
