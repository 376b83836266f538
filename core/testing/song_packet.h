// Builds song packets from readable descriptions, for tests, benchmarks and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace veltano::testing {

struct RowSpec {
  double sound = 0;
  double gain = 1;
  std::vector<int> steps;  // levels 0–2 (3 reads as 2), at most 32
};

struct MapSpec {
  double bar = 0;
  double bpm10 = 1200;
  double beats = 4;         // 0 for a tempo point
  double den_or_whole = 4;  // den, or whole steps for a tempo point
  double mask_or_fraction = 0;
};

struct SongSpec {
  double level = 1;
  double bpm10 = 1200;
  double steps_per_bar = 4;
  double unit_factor = 1;
  double div = 1;
  double swing = 50;
  double count = 0;
  double poly_a = 0;
  double poly_b = 1;
  double gap = 0;
  double random = 0;
  double seed = 12345;
  std::vector<RowSpec> rows{{0, 1, {2, 1, 1, 1}}};
  double ramp10 = 0;
  double every = 1;
  double limit10 = 4000;
  double end = 0;
  std::vector<MapSpec> map;
};

// Sum of level × 4^k over steps from..from+15.
double steps_word(const std::vector<int>& steps, size_t from);

std::vector<double> pack(const SongSpec& song);
std::vector<double> pack(std::initializer_list<SongSpec> setlist);

}  // namespace veltano::testing
