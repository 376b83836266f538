// How much faster than real time the engine renders, in the player's 512-frame pieces, for the
// default pattern, a heavy song and the densest song the packet format allows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rendered_stream.h"

namespace {

std::vector<double> song(const std::string& name) {
  std::ifstream file(std::string(VELTANO_SONGS_DIR) + "/" + name + ".json");
  return nlohmann::json::parse(file).get<std::vector<double>>();
}

void render(benchmark::State& state, const std::string& name) {
  veltano::testing::RenderedStream stream(song(name));
  if (!stream) {
    state.SkipWithError("the engine refused the song");
    return;
  }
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

BENCHMARK_CAPTURE(render, default_pattern, "default-pattern");
BENCHMARK_CAPTURE(render, heavy_song, "heavy-song");
BENCHMARK_CAPTURE(render, densest_song, "densest-song");

}  // namespace

BENCHMARK_MAIN();
