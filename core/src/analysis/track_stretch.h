// The backing track's time stretch that keeps its pitch: waveform-similarity overlap-add with
// 24 ms windows, each placed where the input best continues what was already written, and the
// short fades at both ends that keep a loop from clicking. Allocates nothing.
#pragma once

#include <cstddef>
#include <span>

namespace veltano::analysis {

constexpr size_t kStretchLongest = 10'000'000;

// Samples of the cross-fade window at `hz`; the stretch needs that many doubles of room.
size_t stretch_window(double hz);

// `in` (1 or 2 channels of one non-zero length L) stretched to n samples per channel into `out`
// (as many channels, each of n samples). False, writing nothing, unless n is 1..10⁷ and
// 0.65 ≤ n / L ≤ 2.02.
bool stretchTrack(std::span<const std::span<const float>> in, double hz, size_t n,
                  std::span<const std::span<float>> out, std::span<double> window);

// Fades the first and last max(1, min(round(0.002 × hz), ⌊n / 4⌋)) samples linearly.
void fadeTrackEnds(std::span<float> channel, double hz);

}  // namespace veltano::analysis
