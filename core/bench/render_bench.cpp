// How much faster than real time the engine renders, in the player's 512-frame pieces, for the
// default pattern, a heavy song and the densest song the packet format allows.
#include <benchmark/benchmark.h>

#include <vector>

#include "rendered_stream.h"
#include "song_packet.h"

namespace {

using veltano::testing::MapSpec;
using veltano::testing::pack;
using veltano::testing::RowSpec;
using veltano::testing::SongSpec;

SongSpec default_pattern() {
  return SongSpec{.level = 0.78, .rows = {{0, 0.9, {2, 1, 1, 1}}}};
}

// 16 rows × 32 steps, div 8, 400 bpm, poly 7:5, a tempo map with tempo points.
SongSpec heavy_song() {
  SongSpec song{.bpm10 = 4000, .steps_per_bar = 32, .div = 8, .poly_a = 7, .poly_b = 5};
  song.rows.clear();
  for (int r = 0; r < 16; ++r) {
    std::vector<int> steps(32);
    for (int k = 0; k < 32; ++k) steps[k] = (k + r) % 3;
    song.rows.push_back({static_cast<double>(r * 3), 0.6, steps});
  }
  for (int bar = 0; bar < 64; bar += 4) {
    song.map.push_back({static_cast<double>(bar), 3000.0 + bar * 10, 32, 8, 0x11111111});
    song.map.push_back({static_cast<double>(bar), 3500, 0, 7, 500000000});
    song.map.push_back({static_cast<double>(bar), 2800, 0, 19, 250000000});
  }
  return song;
}

// Every row sounding every step, div 8, 400 bpm in 64ths, poly 16:1: about 700 voices at once.
SongSpec densest_song() {
  SongSpec song{.bpm10 = 4000,
                .steps_per_bar = 32,
                .unit_factor = 0.0625,
                .div = 8,
                .poly_a = 16,
                .poly_b = 1};
  song.rows.assign(16, RowSpec{0, 1, std::vector<int>(32, 2)});
  for (int r = 0; r < 16; ++r) song.rows[r].sound = r * 3;
  return song;
}

void render(benchmark::State& state, const SongSpec& song) {
  veltano::testing::RenderedStream stream(pack(song));
  std::vector<float> out(512);
  std::vector<double> drained(4 + 6 * 128);
  // Reach the steady state (voices ringing) before measuring.
  for (int i = 0; i < 200; ++i) veltano_render(stream.get(), out.data(), out.size());
  for (auto _ : state) {
    veltano_render(stream.get(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    veltano_drain(stream.get(), drained.data(), 128);
  }
  // Seconds of audio per second of CPU time.
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 512 / 48000, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(render, default_pattern, default_pattern());
BENCHMARK_CAPTURE(render, heavy_song, heavy_song());
BENCHMARK_CAPTURE(render, densest_song, densest_song());

}  // namespace

BENCHMARK_MAIN();
