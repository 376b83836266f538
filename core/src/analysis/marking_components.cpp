/*
 * Finds connected ink shapes by flood fill with an explicit stack, taking start pixels in raster
 * order, then drops those of unfit size and sorts the rest. Dropped shapes keep their numbers in
 * the label image, so a nonzero label alone does not mean a kept component.
 */
#include "analysis/marking_components.h"

#include <algorithm>

namespace veltano::marking {

Labelling find_components(std::span<const uint8_t> ink, int width, int height, int rows,
                          std::span<int32_t> labels, std::span<int32_t> stack,
                          std::span<Component> kept) {
  const int32_t pixels = width * rows;
  std::fill(labels.begin(), labels.begin() + pixels, 0);
  // A picture 200 pixels wide gives 60, one of 1000 gives 250.
  const double max_width = std::max(60.0, 0.25 * width);
  Labelling result;
  int32_t next_label = 0;
  for (int32_t start = 0; start < pixels; ++start) {
    if (!ink[static_cast<size_t>(start)] || labels[static_cast<size_t>(start)]) continue;
    const int32_t label = ++next_label;
    Box box{start % width, start / width, start % width + 1, start / width + 1};
    int32_t size = 0;
    size_t top = 0;
    stack[top++] = start;
    labels[static_cast<size_t>(start)] = label;
    while (top > 0) {
      const int32_t here = stack[--top];
      const int x = here % width;
      const int y = here / width;
      ++size;
      box = merged(box, {x, y, x + 1, y + 1});
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || nx >= width || ny < 0 || ny >= rows) continue;
          const int32_t next = ny * width + nx;
          if (!ink[static_cast<size_t>(next)] || labels[static_cast<size_t>(next)]) continue;
          // Labelled when pushed, not when popped, so a pixel enters the stack at most once and
          // width × rows entries suffice.
          labels[static_cast<size_t>(next)] = label;
          stack[top++] = next;
        }
      }
    }
    // The height limit is a share of the whole picture, not of the rows searched.
    if (size < 7 || box.width() >= max_width || box.height() > 0.8 * height) continue;
    // The 2001st fitting component ends the scan, leaving kept unsorted and the labels incomplete.
    if (result.count == kMaxComponents) {
      result.clutter = true;
      return result;
    }
    kept[result.count++] = {box, label};
  }
  // Labels grow in raster order, so they break ties between equal left edges the same way always.
  std::sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(result.count),
            [](const Component& a, const Component& b) {
              return a.box.left != b.box.left ? a.box.left < b.box.left : a.label < b.label;
            });
  return result;
}

}  // namespace veltano::marking
