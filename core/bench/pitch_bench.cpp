// The cost of the tuner's pitch estimate on one 4096-sample frame at 48 kHz: the search stops at
// the first dip, so a low note costs more than a high one and a frame without a period costs the
// most; a quiet frame stops at the level gate. Not part of the test command:
// build/release/bin/pitch_bench, or core/bench/pitch_accuracy.
#include <benchmark/benchmark.h>

#include "analysis/pitch.h"
#include "signals.h"

namespace {

veltano::testing::Signal frame(double hz) {
  veltano::testing::Signal signal(48000, 4096 / 48000.0);
  if (hz > 0) signal.tone(0, hz, 0.4, 0, 6, 1e-9);
  else signal.noise(0, 0.4, 0, 1, 11);
  return signal;
}

void pitch(benchmark::State& state, double hz, double gain) {
  auto signal = frame(hz);
  for (float& v : signal.samples) v *= static_cast<float>(gain);
  for (auto _ : state) benchmark::DoNotOptimize(veltano::analysis::detect_pitch(signal.samples, 48000));
}

BENCHMARK_CAPTURE(pitch, e1_41hz, 41.2, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pitch, e2_82hz, 82.4, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pitch, a4_440hz, 440, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pitch, noise, 0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pitch, quiet, 440, 0.001)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
