// Cost of one 512-frame data callback, and its share of the 512 / 48000 s the device gives it
// before it needs the next buffer. Songs are the engine benchmark's: the default pattern and the
// heavy song (16 rows × 32 steps, div 8, 400 bpm, poly 7:5, a tempo map with tempo points).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playback/engine.h"
#include "veltano/native_bank.h"

namespace veltano::playback {

constexpr size_t kFrames = 512;
constexpr double kBudgetSeconds = double(kFrames) / platform::kOutputRate;

namespace {

std::vector<double> song(const std::string& name) {
  std::ifstream file(std::string(VELTANO_SONGS_DIR) + "/" + name + ".json");
  return nlohmann::json::parse(file).get<std::vector<double>>();
}

void callback(benchmark::State& state, const std::string& name) {
  const auto packet = song(name);
  const auto bank = native_bank();
  Engine engine(
      OwnedStream(veltano_new(packet.data(), packet.size(), bank.data(), bank.size(), 0)));
  if (engine.stream() == nullptr) {
    state.SkipWithError("the engine refused the song");
    return;
  }
  std::vector<float> buffer(kFrames * platform::kOutputChannels);
  std::vector<double> drained(VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * 128);
  // Past the silent first buffer and into the steady state, with voices ringing.
  for (int i = 0; i < 200; ++i) engine.on_data(buffer, {0, 0.02});
  for (auto _ : state) {
    engine.on_data(buffer, {0, 0.02});
    benchmark::DoNotOptimize(buffer.data());
    // The player drains every 6 ms; draining here keeps the ring as it would be, and makes the
    // figure an upper bound.
    veltano_drain(engine.stream(), drained.data(), 128);
  }
}

BENCHMARK_CAPTURE(callback, default_pattern, "default-pattern");
BENCHMARK_CAPTURE(callback, heavy_song, "heavy-song");

// Adds the share of the real-time budget under each result.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  BudgetReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double seconds = run.GetAdjustedCPUTime() / 1e9;  // nanoseconds, the default unit
      std::printf("  %s: %.4f %% of the %.2f ms budget\n", run.benchmark_name().c_str(),
                  100 * seconds / kBudgetSeconds, kBudgetSeconds * 1e3);
    }
  }
};

}  // namespace
}  // namespace veltano::playback

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  veltano::playback::BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
