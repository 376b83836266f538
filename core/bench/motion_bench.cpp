// The motion tracker's cost per 224 × 126 camera frame: a still picture stops at the change gate,
// a stroke searches the finger's blocks, and a pan searches every block of the picture (the most
// work a frame can take). Not part of the test command: build/release/bin/motion_bench; `node
// core/bench/motion_wasm_speed.mjs build/release/wasm/core.wasm` prints the same in core.wasm.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/motion_tracker.h"
#include "motion_scene.h"

namespace {

using veltano::testing::SceneFrame;

constexpr int kW = 224;
constexpr int kH = 126;

// Two pictures played back and forth at 30 frames per second.
void track(benchmark::State& state, SceneFrame a, SceneFrame b) {
  const veltano::testing::MotionScene scene(kW, kH);
  const auto first = scene.render(a);
  const auto second = scene.render(b);
  veltano::analysis::HeapGreyRoom room;
  veltano::analysis::MotionTracker tracker(room);
  double time = 0;
  bool odd = false;
  for (auto _ : state) {
    time += 1000.0 / 30;
    odd = !odd;
    benchmark::DoNotOptimize(tracker.frame(odd ? second : first, kW, kH, time));
  }
}

const veltano::testing::Finger finger{.x = 86, .y = 24, .width = 24, .height = 40};

BENCHMARK_CAPTURE(track, still, SceneFrame{.fingers = {finger}}, SceneFrame{.fingers = {finger}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(track, stroke, SceneFrame{.fingers = {finger}},
                  SceneFrame{.fingers = {{.x = 86, .y = 28, .width = 24, .height = 40}}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(track, pan, SceneFrame{.fingers = {finger}},
                  SceneFrame{.fingers = {finger}, .pan_x = 5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
