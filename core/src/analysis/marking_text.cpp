/*
 * Starts at each confidently read digit, joins the characters to its right on the same line, and
 * tests the resulting string as a tempo and as a meter. A tempo counts only with "BPM" after it or
 * an equals sign before it; a meter needs a slash. The first match of each kind is kept, so the
 * glyphs' left-to-right order decides between candidates.
 */
#include "analysis/marking_text.h"

#include <cmath>
#include <string_view>

namespace veltano::marking {

namespace {

constexpr size_t kMaxJoined = 7;

// Bars are flat: a box 5 high must be at least 14 wide.
bool is_bar(const Box& b) { return b.width() >= 5 && b.width() >= 2.7 * b.height(); }

struct Joined {
  char text[kMaxJoined + 1] = {};
  size_t length = 0;
  // The view points into this object's own array and is valid only while the object lives.
  std::string_view view() const { return {text, length}; }
};

// The characters of the glyphs on the first glyph's line, from the left, until one is unread,
// doubtful or too far from the previous.
Joined join_from(std::span<const Glyph> glyphs, size_t first) {
  const Glyph& lead = glyphs[first];
  const double h = lead.box.height();
  Joined joined;
  const Glyph* previous = nullptr;
  size_t taken = 0;
  for (size_t j = first; j < glyphs.size() && taken < kMaxJoined; ++j) {
    const Glyph& g = glyphs[j];
    // Glyphs of other text lines are interleaved by left edge, so a mismatch is skipped instead of
    // ending the string. With a lead 20 high, bottoms may differ by 6.6 and heights by 8.
    if (std::abs(g.box.bottom - lead.box.bottom) > 0.33 * h) continue;
    if (std::abs(g.box.height() - h) > 0.4 * h) continue;
    ++taken;
    if (!g.match.character || g.match.loss > 0.15) break;
    if (previous && g.box.left - previous->box.right > 0.9 * h) break;
    joined.text[joined.length++] = g.match.character;
    previous = &g;
  }
  return joined;
}

bool all_digits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// Callers pass at most three digits, so the value cannot overflow.
int value_of(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// "96" or "96BPM" → 96 and whether "BPM" followed; 0 for anything else.
int tempo_digits(std::string_view text, bool& bpm_follows) {
  bpm_follows = text.ends_with("BPM");
  const std::string_view digits = bpm_follows ? text.substr(0, text.size() - 3) : text;
  if (digits.size() < 2 || digits.size() > 3 || !all_digits(digits)) return 0;
  return value_of(digits);
}

bool equals_before(const Glyph& lead, std::span<const Box> equals) {
  const Box& g = lead.box;
  const double h = g.height();
  for (const Box& e : equals) {
    // The sign must end left of the digit and close to it: less than 31 pixels away for a digit 20
    // high.
    if (e.right > g.left || g.left - e.right >= 1.55 * h) continue;
    if (e.top < g.top - 0.16 * h || e.bottom > g.bottom) continue;
    return true;
  }
  return false;
}

bool text_meter(std::string_view text, TextMarking& out) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash < 1 || slash > 2) return false;
  const std::string_view top = text.substr(0, slash);
  const std::string_view bottom = text.substr(slash + 1);
  if (!all_digits(top)) return false;
  // The whole remainder has to match, so "12/8" gives 12 and 8 while extra characters after the 8
  // refuse it. `out` is written only after the last check.
  if (bottom != "2" && bottom != "4" && bottom != "8" && bottom != "16") return false;
  const int n = value_of(top);
  if (n < 1 || n > 32) return false;
  out.numerator = n;
  out.denominator = value_of(bottom);
  return true;
}

}  // namespace

size_t find_equals_signs(std::span<const Component> components, std::span<Box> equals) {
  size_t count = 0;
  for (const Component& upper : components) {
    if (!is_bar(upper.box)) continue;
    const double w = upper.box.width();
    for (const Component& lower : components) {
      if (&lower == &upper || !is_bar(lower.box)) continue;
      // Requiring the second bar to lie below the first keeps a pair from being counted twice,
      // once from each side.
      if (lower.box.top < upper.box.bottom) continue;
      if (std::abs(lower.box.left - upper.box.left) > 0.22 * w) continue;
      if (std::abs(lower.box.width() - w) > 0.25 * w) continue;
      // For an upper bar 20 wide, left edges may differ by 4.4, widths by 5, and the space between
      // must stay under 18.
      if (lower.box.top - upper.box.bottom >= 0.9 * w) continue;
      if (count < equals.size()) equals[count++] = merged(upper.box, lower.box);
      break;
    }
  }
  return count;
}

TextMarking read_text(std::span<const Glyph> glyphs, std::span<const Box> equals) {
  TextMarking found;
  bool meter_found = false;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Match& m = glyphs[i].match;
    // The starting digit must be read more surely (0.136) than those that follow (0.15); unread
    // glyphs hold 0 and fail the range test.
    if (m.character < '1' || m.character > '9' || m.loss > 0.136) continue;
    const Joined joined = join_from(glyphs, i);
    // The 2 of "120BPM" later yields "20BPM"; keeping the first tempo stops that from replacing
    // 120.
    if (!found.bpm) {
      bool bpm_follows = false;
      const int value = tempo_digits(joined.view(), bpm_follows);
      if (value && value <= 400 && (bpm_follows || equals_before(glyphs[i], equals))) {
        found.bpm = value;
      }
    }
    if (!meter_found) meter_found = text_meter(joined.view(), found);
  }
  return found;
}

}  // namespace veltano::marking
