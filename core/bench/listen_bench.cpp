// How much faster than real time the onset picker analyses microphone input, in the processor's
// 128-frame blocks: a busy performance (clicks, notes and noise hits every 150 ms) per class.
// Not part of the test command: build/release/bin/listen_bench, or core/bench/listen_accuracy.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/attacks.h"
#include "signals.h"

namespace {

using veltano::analysis::Instrument;

class Discard final : public veltano::analysis::OnsetHost {
 public:
  double ticket() const override { return 0; }
  void post(const veltano::analysis::OnsetMessage&) override { ++count; }
  size_t count = 0;
};

veltano::testing::Signal performance(double rate) {
  const auto bank = veltano::testing::bank_at(rate);
  veltano::testing::Signal signal(rate, 10);
  for (int i = 0; i < 64; ++i) {
    const double at = 0.2 + 0.15 * i;
    if (i % 3 == 0) signal.click(at, bank, static_cast<size_t>(i % 50), 0.4);
    if (i % 3 == 1) signal.tone(at, 110 * (1 + i % 5), 0.2, 8, 6, 0.002);
    if (i % 3 == 2) signal.noise(at, 0.3, 30, 0.12, static_cast<uint32_t>(i));
  }
  signal.noise(0, 0.001, 0, 10, 99);
  return signal;
}

void listen(benchmark::State& state, Instrument instrument, double rate) {
  const auto bank = veltano::testing::bank_at(rate);
  const auto signal = performance(rate);
  auto attacks = std::make_unique<veltano::analysis::Attacks>(
      veltano::analysis::Bank(bank.data(), veltano::kBankSamples), rate);
  attacks->reset(instrument, 0);
  Discard host;
  size_t frame = 0;
  for (auto _ : state) {
    if (frame + 128 > signal.samples.size()) frame = 0;
    attacks->consume(std::span(signal.samples.data() + frame, 128), host, frame / rate);
    frame += 128;
  }
  benchmark::DoNotOptimize(host.count);
  // Seconds of input per second of CPU time.
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 128 / rate, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(listen, piano_48k, Instrument::kPiano, 48000);
BENCHMARK_CAPTURE(listen, guitar_48k, Instrument::kGuitar, 48000);
BENCHMARK_CAPTURE(listen, violin_48k, Instrument::kViolin, 48000);
BENCHMARK_CAPTURE(listen, piano_96k, Instrument::kPiano, 96000);

}  // namespace

BENCHMARK_MAIN();
