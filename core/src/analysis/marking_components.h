// 8-connected ink components of a band of rows, with the size limits that drop specks, rules
// and page-wide strokes.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/marking_types.h"

namespace veltano::marking {

struct Component {
  Box box;
  int32_t label = 0;  // its pixels carry this value in the label image
};

// The component limit past which a picture counts as clutter.
constexpr size_t kMaxComponents = 2000;

struct Labelling {
  size_t count = 0;  // kept components, sorted by left edge
  bool clutter = false;
};

// Rows [0, rows) of `ink` are labelled into `labels`; `stack` is working space of width × rows
// entries; `kept` needs room for kMaxComponents.
Labelling find_components(std::span<const uint8_t> ink, int width, int height, int rows,
                          std::span<int32_t> labels, std::span<int32_t> stack,
                          std::span<Component> kept);

}  // namespace veltano::marking
