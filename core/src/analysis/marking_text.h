// Reading the printed text above the music: a tempo ("♩ = 96", "120 BPM") and a written meter.
#pragma once

#include <span>

#include "analysis/marking_components.h"
#include "analysis/marking_glyphs.h"

namespace veltano::marking {

struct Glyph {
  Box box;
  Match match;
};

struct TextMarking {
  int bpm = 0;
  int numerator = 0;
  int denominator = 0;
};

// `components` sorted by left edge; `is_ink_of(component, x, y)` tells whether a pixel belongs to
// it. `glyphs` and `equals` need room for as many entries as there are components.
template <typename IsInkOf>
size_t classify_glyphs(std::span<const Component> components, IsInkOf is_ink_of,
                       std::span<const Template> templates, std::span<Glyph> glyphs) {
  size_t count = 0;
  for (const Component& c : components) {
    const int w = c.box.width();
    const int h = c.box.height();
    if (h < 9 || w < 2 || w >= 1.35 * h) continue;
    const auto is_ink = [&](int x, int y) { return is_ink_of(c, x, y); };
    glyphs[count++] = {c.box, classify_box(c.box, is_ink, templates, Alphabet::text)};
  }
  return count;
}

// Two bars, one above the other, of about the same left edge and width.
size_t find_equals_signs(std::span<const Component> components, std::span<Box> equals);

TextMarking read_text(std::span<const Glyph> glyphs, std::span<const Box> equals);

}  // namespace veltano::marking
