/*
 * Picks the template with the least loss, which is the mean squared difference of the coverage
 * grids plus a small charge for a differing aspect ratio.
 */
#include "analysis/marking_glyphs.h"

#include <cmath>

namespace veltano::marking {

Match classify(std::span<const float, kBins> bins, double aspect,
               std::span<const Template> templates, Alphabet alphabet) {
  Match best;
  for (const Template& t : templates) {
    const bool digit = t.character >= '0' && t.character <= '9';
    if (alphabet == Alphabet::text ? t.music : !digit) continue;
    const double shape = std::abs(std::log(aspect / t.aspect));
    // Lets the aspects differ by a factor of about 1.8: 0.5 is compared with a template of 0.8 but
    // not of 1.0. The negated form also rejects NaN.
    if (!(shape <= 0.59)) continue;
    double squares = 0;
    for (size_t i = 0; i < bins.size(); ++i) {
      const double d = static_cast<double>(bins[i]) - t.bins[i];
      squares += d * d;
    }
    const double loss = squares / kBins + 0.09 * shape;
    if (loss < best.loss) best = {t.character, loss};
  }
  return best;
}

}  // namespace veltano::marking
