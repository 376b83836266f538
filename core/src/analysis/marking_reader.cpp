/*
 * Reads a tempo and a time signature from an RGBA picture, cutting its large buffers from one
 * block that the caller sizes with scratch_bytes. The picture is binarised and straightened, then
 * its staves are located and their lines erased. Ink above the first staff is split into glyphs
 * and read as text, and a meter found on the staves overrides the one in the text. The order
 * matters, because steps change the ink and reuse the memory of earlier ones.
 */
#include "analysis/marking_reader.h"

#include <algorithm>
#include <array>

#include "analysis/marking_binarise.h"
#include "analysis/marking_components.h"
#include "analysis/marking_scratch.h"
#include "analysis/marking_staff_meter.h"
#include "analysis/marking_staves.h"
#include "analysis/marking_straighten.h"
#include "analysis/marking_text.h"

namespace veltano::marking {

namespace {

constexpr size_t kMaxStaves = 64;

// The 64-bit parameters keep width * height from overflowing int before the limit is tested.
bool size_accepted(int64_t width, int64_t height) {
  return width >= 48 && height >= 32 && width * height <= kMaxPixels;
}

}  // namespace

size_t scratch_bytes(int width, int height) {
  // 0 stands for a rejected size. read_marking tests the size itself first, so an empty block does
  // not pass on the strength of it.
  if (!size_accepted(width, height)) return 0;
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  const size_t pixels = w * h;
  const size_t columns = (w + 4) / 5;
  return pixels                                  // ink
         + pixels                                // grey, then the straightened ink
         + 4 * (w + 1) * (h + 1)                 // integral image, then labels
         + 4 * pixels                            // flood-fill stack
         + 4 * (columns + 1) + 2 * columns * h   // ink rows of the sampled columns
         + 4 * h                                 // row histogram
         + sizeof(Line) * (h / 2 + 1)            //
         + sizeof(Component) * kMaxComponents    //
         + sizeof(Glyph) * kMaxComponents        //
         + sizeof(Box) * kMaxComponents          // equals signs
         + 2 * (w / 2 + 1) * 40                  // staff digits
         + 16 * 16;                              // alignment
}

Reading read_marking(int width, int height, std::span<const uint8_t> rgba,
                     std::span<const Template> templates, std::span<std::byte> block) {
  const Reading failed{.error = true};
  if (!size_accepted(width, height)) return failed;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (rgba.size() != 4 * pixels || block.size() < scratch_bytes(width, height)) return failed;

  Scratch scratch(block);
  auto ink = scratch.take<uint8_t>(pixels);
  // This is (width + 1) × (height + 1) multiplied out: 48 × 32 gives 1536 + 48 + 32 + 1 = 1617 =
  // 49 × 33.
  auto grey = scratch.take<uint8_t>(pixels);
  auto integral = scratch.take<uint32_t>((pixels + static_cast<size_t>(width)) +
                                         static_cast<size_t>(height) + 1);
  auto stack = scratch.take<int32_t>(pixels);
  auto kept = scratch.take<Component>(kMaxComponents);
  auto glyphs = scratch.take<Glyph>(kMaxComponents);
  auto equals = scratch.take<Box>(kMaxComponents);
  if (scratch.exhausted()) return failed;

  binarise(rgba, width, height, grey, integral, ink);
  const int shear = best_shear(ink, width, height, scratch);
  if (shear != 0) {
    apply_shear(ink, width, height, shear, grey);
    // Repoints the span without copying; the grey values are no longer needed once binarise has
    // returned.
    ink = grey;
  }

  std::array<Staff, kMaxStaves> staff_room;
  const size_t staff_count = find_staves(ink, width, height, scratch, staff_room);
  const std::span<const Staff> staves(staff_room.data(), staff_count);
  erase_staff_lines(ink, width, height, staves);

  const int rows = staves.empty() ? height : staves[0].lines[0].top;
  // The integral sums are spent too, so their memory now holds the labels and must not be read as
  // sums from here on.
  const auto labels = std::span<int32_t>(reinterpret_cast<int32_t*>(integral.data()), pixels);
  const Labelling labelling = find_components(ink, width, height, rows, labels, stack, kept);
  if (labelling.clutter || scratch.exhausted()) return failed;
  const auto components = std::span<const Component>(kept).first(labelling.count);

  // Tests the label rather than the ink, so a neighbour reaching into the component's box is not
  // counted as part of it.
  const auto belongs = [&](const Component& c, int x, int y) {
    return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] ==
           c.label;
  };
  const size_t glyph_count = classify_glyphs(components, belongs, templates, glyphs);
  const size_t equals_count = find_equals_signs(components, equals);
  const TextMarking text = read_text(std::span<const Glyph>(glyphs).first(glyph_count),
                                     std::span<const Box>(equals).first(equals_count));

  Reading reading{.bpm = text.bpm, .numerator = text.numerator, .denominator = text.denominator};
  const StaffMeter staff = read_staff_meter(ink, width, height, staves, templates, scratch);
  if (scratch.exhausted()) return failed;
  // Both numbers are replaced together: 3/4 in the text and 6/8 on the staff give 6/8. The tempo
  // still comes from the text.
  if (staff.denominator) {
    reading.numerator = staff.numerator;
    reading.denominator = staff.denominator;
  }
  return reading;
}

}  // namespace veltano::marking
