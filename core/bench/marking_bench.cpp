// Reading a photographed page natively. The interface's marking bench draws the picture in
// Chromium and runs this with VELTANO_MARKING_SAMPLE naming the file it wrote.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "analysis/marking_reader.h"
#include "marking_sample.h"

namespace {

// The picture is decoded before timing starts, so the loop measures the reading alone, not file
// access.
void ReadMarking(benchmark::State& state, const MarkingSample& sample) {
  // Sized from the picture's dimensions and allocated once outside the loop; every pass reuses it,
  // so its allocation is not timed.
  std::vector<std::byte> block(veltano::marking::scratch_bytes(sample.width, sample.height));
  veltano::marking::Reading reading;
  for (auto _ : state) {
    reading = veltano::marking::read_marking(sample.width, sample.height, sample.rgba,
                                             sample.templates, block);
    benchmark::DoNotOptimize(reading);
  }
  // Describes the last pass only; a reading that fails is still timed and is labelled "error".
  state.SetLabel(reading.error ? "error"
                               : std::to_string(reading.bpm) + " bpm, " +
                                     std::to_string(reading.numerator) + "/" +
                                     std::to_string(reading.denominator));
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = std::getenv("VELTANO_MARKING_SAMPLE");
  if (!path) {
    std::fprintf(stderr, "marking_bench: set VELTANO_MARKING_SAMPLE (npm run bench in ui/ does)\n");
    return 2;
  }
  // A missing or short file throws out of main before anything is registered.
  const MarkingSample sample = load_marking_sample(path);
  const std::string name = "ReadMarking/" + std::to_string(sample.width) + "x" + std::to_string(sample.height);
  // Registered at run time because the name needs the loaded size: 640 by 480 gives
  // ReadMarking/640x480.
  benchmark::RegisterBenchmark(name.c_str(), ReadMarking, sample)->Unit(benchmark::kMillisecond);
  // Takes the --benchmark_ flags, such as a filter, so it must precede the run.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
