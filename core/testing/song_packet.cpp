/*
 * Flattens song descriptions into one array of doubles: 13 leading values, 5 per row, 5 trainer
 * values, then 6 per map entry. The default song, with one row and no map, takes 23.
 */
#include "song_packet.h"

namespace veltano::testing {

double steps_word(const std::vector<int>& steps, size_t from) {
  double word = 0;
  double weight = 1;
  // Each step takes two bits, so 16 steps fill 32 bits, which a double holds exactly. Steps {2, 1,
  // 1, 1} give 2 + 4 + 16 + 64 = 86; a start past the end gives 0.
  for (size_t k = from; k < from + 16 && k < steps.size(); ++k, weight *= 4)
    word += steps[k] * weight;
  return word;
}

std::vector<double> pack(const SongSpec& s) {
  std::vector<double> v{s.level,
                        s.bpm10,
                        s.steps_per_bar,
                        s.unit_factor,
                        s.div,
                        s.swing,
                        s.count,
                        s.poly_a,
                        s.poly_b,
                        s.gap,
                        s.random,
                        s.seed,
                        static_cast<double>(s.rows.size())};
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const RowSpec& row = s.rows[r];
    v.insert(v.end(), {static_cast<double>(r), row.sound, row.gain, steps_word(row.steps, 0),
                       steps_word(row.steps, 16)});
  }
  v.insert(v.end(), {s.ramp10, s.every, s.limit10, static_cast<double>(s.map.size()), s.end});
  for (size_t j = 0; j < s.map.size(); ++j) {
    const MapSpec& m = s.map[j];
    v.insert(v.end(),
             {static_cast<double>(j), m.bar, m.bpm10, m.beats, m.den_or_whole, m.mask_or_fraction});
  }
  return v;
}

std::vector<double> pack(std::initializer_list<SongSpec> setlist) {
  std::vector<double> v;
  for (const SongSpec& song : setlist) {
    // Songs follow one another without a separator; the row and map counts inside each one tell
    // where the next begins.
    const auto values = pack(song);
    v.insert(v.end(), values.begin(), values.end());
  }
  return v;
}

}  // namespace veltano::testing
