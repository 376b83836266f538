/*
 * Cuts a staff at its middle line into two bands, lists the digits of each band from left to
 * right, and scores the pairs that stand one above the other. Lower losses are better throughout:
 * a digit's classification loss feeds the loss of its pair, and the first staff whose best pair
 * falls under 0.32 gives the answer. Both digit lists live in the caller's scratch block and are
 * refilled for each staff.
 */
#include "analysis/marking_staff_meter.h"

#include <algorithm>
#include <cmath>

#include "analysis/marking_glyphs.h"

namespace veltano::marking {

namespace {

constexpr size_t kStavesSearched = 3;

struct Digit {
  Box box;
  int value = 0;
  double loss = 1;
};

// Digits in rows [top, bottom): the ink boxes of runs of inked columns, kept when digit-shaped.
size_t band_digits(std::span<const uint8_t> ink, int width, int top, int bottom, double gap,
                   std::span<const Template> templates, std::span<Digit> out) {
  const size_t w = static_cast<size_t>(width);
  auto ink_at = [&](int x, int y) {
    return ink[static_cast<size_t>(y) * w + static_cast<size_t>(x)] != 0;
  };
  auto column_inked = [&](int x) {
    for (int y = top; y < bottom; ++y) {
      if (ink_at(x, y)) return true;
    }
    return false;
  };
  size_t count = 0;
  // The inner loop moves x past a whole run, so the later `continue` cannot repeat it. Glyphs with
  // no empty column between them share one box.
  for (int x = 0; x < width && count < out.size();) {
    if (!column_inked(x)) {
      ++x;
      continue;
    }
    // Starts inside out, top at the band's bottom and bottom at its top, so the first inked pixel
    // sets both through min and max.
    Box box{x, bottom, x, top};
    for (; x < width && column_inked(x); ++x) {
      box.right = x + 1;
      for (int y = top; y < bottom; ++y) {
        if (!ink_at(x, y)) continue;
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    // Limits follow the staff size: at a gap of 10 a box must be at least 12 pixels high and 4 to
    // 21 wide.
    if (box.height() < 1.13 * gap || box.width() < 0.33 * gap || box.width() > 2.12 * gap) continue;
    const Match m = classify_box(box, ink_at, templates, Alphabet::digits);
    if (m.character && m.loss < 0.194) out[count++] = {box, m.character - '0', m.loss};
  }
  return count;
}

// The huge starting loss lets the first pair considered win, and fails the caller's 0.32 test when
// there was none.
struct Pairing {
  StaffMeter meter;
  double loss = 1e9;
};

Pairing best_pairing(std::span<const Digit> upper, std::span<const Digit> lower, double gap,
                     int width) {
  Pairing best;
  for (const Digit& d : lower) {
    if (d.value != 2 && d.value != 4 && d.value != 8) continue;
    auto consider = [&](int value, Box box, double mean_loss) {
      if (value < 1 || value > 32) return;
      const double distance = std::abs(box.centre_x() - d.box.centre_x());
      if (distance > 0.46 * gap) return;
      // The last term favours pairs further left, adding up to 0.08 across the page. Two centred
      // digits of loss 0.1 each, at column 100 of 1000, score 0.208.
      const double loss =
          d.loss + mean_loss + 0.09 * distance / gap + 0.08 * d.box.left / static_cast<double>(width);
      if (loss < best.loss) best = {{value, d.value}, loss};
    };
    for (size_t i = 0; i < upper.size(); ++i) {
      const Digit& a = upper[i];
      consider(a.value, a.box, a.loss);
      // Close neighbours are also tried as one number: in 12 over 8 the joined box, not the 1 or
      // the 2, is centred over the 8. Averaging their losses keeps two digits comparable with one.
      if (i + 1 < upper.size() && upper[i + 1].box.left - a.box.right <= 0.55 * gap) {
        const Digit& b = upper[i + 1];
        consider(10 * a.value + b.value, merged(a.box, b.box), (a.loss + b.loss) / 2);
      }
    }
  }
  return best;
}

}  // namespace

StaffMeter read_staff_meter(std::span<const uint8_t> ink, int width, int height,
                            std::span<const Staff> staves, std::span<const Template> templates,
                            Scratch& scratch) {
  // Runs are separated by at least one empty column, so a width of 7 holds at most 4 of them.
  const size_t room = static_cast<size_t>(width) / 2 + 1;
  auto upper = scratch.take<Digit>(room);
  auto lower = scratch.take<Digit>(room);
  if (scratch.exhausted()) return {};
  for (size_t s = 0; s < std::min(staves.size(), kStavesSearched); ++s) {
    const Staff& staff = staves[s];
    const auto row = [&](const Line& line) {
      return std::clamp(round_half_up(line.centre()), 0, height);
    };
    const int line1 = row(staff.lines[0]);
    const int line3 = row(staff.lines[2]);
    const int line5 = row(staff.lines[4]);
    const size_t n_upper = band_digits(ink, width, line1, line3, staff.gap, templates, upper);
    // Bands are half-open: the middle line's row belongs to this one alone, and the + 1 takes in
    // the fifth line's row.
    const size_t n_lower = band_digits(ink, width, line3, line5 + 1, staff.gap, templates, lower);
    const Pairing best = best_pairing(std::span<const Digit>(upper).first(n_upper),
                                      std::span<const Digit>(lower).first(n_lower), staff.gap,
                                      width);
    if (best.loss < 0.32) return best.meter;
  }
  return {};
}

}  // namespace veltano::marking
