// One row of a song's tempo map: either a bar row (meter, tempo and accents from a bar on) or a
// tempo point (a tempo change at a position inside a bar).
#pragma once

#include <cstdint>

namespace veltano {

struct MapRow {
  uint32_t bar = 0;
  uint32_t bpm10 = 0;
  uint32_t beats = 0;             // 0 marks a tempo point
  uint32_t den_or_whole = 0;      // bar row: note value of a step; point: whole steps into the bar
  uint32_t mask_or_fraction = 0;  // bar row: accent bits; point: fraction of a step in billionths

  bool is_tempo_point() const { return beats == 0; }
};

}  // namespace veltano
