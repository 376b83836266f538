// Cost of one 512-frame data callback, and its share of the 512 / 48000 s the device gives it
// before it needs the next buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "playback_engine.h"
#include "song_packet.h"
#include "veltano/native_bank.h"

namespace veltano::playback {

constexpr size_t kFrames = 512;
constexpr double kBudgetSeconds = double(kFrames) / platform::kOutputRate;

namespace {

using veltano::testing::MapSpec;
using veltano::testing::SongSpec;

// What a new user hears first.
SongSpec default_pattern() {
  SongSpec song;
  song.level = 0.78;
  song.rows = {{0, 0.9, {2, 1, 1, 1}}};
  song.every = 4;
  song.limit10 = 1600;
  return song;
}

// 16 rows × 32 steps, div 8, 400 bpm, poly 7:5, and a tempo map whose bars carry tempo points.
SongSpec heavy_song() {
  SongSpec song;
  song.bpm10 = 4000;
  song.steps_per_bar = 32;
  song.div = 8;
  song.poly_a = 7;
  song.poly_b = 5;
  song.rows.clear();
  for (int row = 0; row < 16; ++row) {
    std::vector<int> steps(32);
    for (int s = 0; s < 32; ++s) steps[s] = (s + row) % 3;
    song.rows.push_back({double(row * 3), 0.8, steps});
  }
  for (int bar = 0; bar < 8; bar += 2) {
    song.map.push_back({double(bar), 4000, 32, 8, 1});
    song.map.push_back({double(bar), 3000, 0, 8, 0});
    song.map.push_back({double(bar), 4000, 0, 20, 500000000});
  }
  return song;
}

void run_callbacks(benchmark::State& state, const SongSpec& song) {
  const auto packet = veltano::testing::pack(song);
  const auto bank = native_bank();
  Engine engine(OwnedStream(veltano_new(packet.data(), packet.size(), bank.data(), bank.size(), 0)));
  if (engine.stream() == nullptr) {
    state.SkipWithError("the engine refused the song");
    return;
  }
  std::vector<float> buffer(kFrames * platform::kOutputChannels);
  engine.on_data(buffer, {});  // the silent first buffer
  for (auto _ : state) {
    engine.on_data(buffer, {0, 0.02});
    benchmark::DoNotOptimize(buffer.data());
  }
}

void BM_DefaultPattern(benchmark::State& state) { run_callbacks(state, default_pattern()); }
void BM_HeavySong(benchmark::State& state) { run_callbacks(state, heavy_song()); }

BENCHMARK(BM_DefaultPattern);
BENCHMARK(BM_HeavySong);

}  // namespace
}  // namespace veltano::playback

// Adds the share of the real-time budget under each result.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double seconds = run.GetAdjustedCPUTime() / 1e9;  // reported in ns
      std::printf("  %s: %.4f %% of the %.2f ms budget\n", run.benchmark_name().c_str(),
                  100 * seconds / veltano::playback::kBudgetSeconds,
                  veltano::playback::kBudgetSeconds * 1e3);
    }
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
