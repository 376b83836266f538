// Ink against the local paper: a pixel is ink when clearly darker than the mean of its window.
#pragma once

#include <cstdint>
#include <span>

namespace veltano::marking {

// Window radius for a picture of this size.
int binarise_radius(int width, int height);

// `grey` (width × height) and `integral` ((width + 1) × (height + 1)) are working space;
// `ink` receives 1 for ink and 0 for paper.
void binarise(std::span<const uint8_t> rgba, int width, int height, std::span<uint8_t> grey,
              std::span<uint32_t> integral, std::span<uint8_t> ink);

}  // namespace veltano::marking
