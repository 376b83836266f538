/*
 * Turns an RGBA picture into an ink mask by comparing each pixel with 0.78 of the mean grey in a
 * square window around it. The greys are summed into an integral image first, so a window of
 * whatever size costs four reads. Alpha is ignored.
 */
#include "analysis/marking_binarise.h"

#include <algorithm>

#include "analysis/marking_types.h"

namespace veltano::marking {

int binarise_radius(int width, int height) {
  return std::max(10, round_half_up(std::min(width, height) / 16.0));
}

void binarise(std::span<const uint8_t> rgba, int width, int height, std::span<uint8_t> grey,
              std::span<uint32_t> integral, std::span<uint8_t> ink) {
  const size_t w = static_cast<size_t>(width);
  const size_t stride = w + 1;
  for (size_t i = 0; i < w * static_cast<size_t>(height); ++i) {
    const uint8_t* p = &rgba[4 * i];
    // The weights add up to 256, so white stays 255 after the shift.
    grey[i] = static_cast<uint8_t>((77u * p[0] + 150u * p[1] + 29u * p[2]) >> 8);
  }
  std::fill(integral.begin(), integral.begin() + static_cast<std::ptrdiff_t>(stride), 0u);
  for (int y = 0; y < height; ++y) {
    uint32_t row = 0;
    uint32_t* above = &integral[static_cast<size_t>(y) * stride];
    uint32_t* here = above + stride;
    here[0] = 0;
    for (size_t x = 0; x < w; ++x) {
      row += grey[static_cast<size_t>(y) * w + x];
      here[x + 1] = above[x + 1] + row;
    }
  }
  const int r = binarise_radius(width, height);
  for (int y = 0; y < height; ++y) {
    const size_t y0 = static_cast<size_t>(std::max(0, y - r));
    const size_t y1 = static_cast<size_t>(std::min(height, y + r + 1));
    for (int x = 0; x < width; ++x) {
      // Bounds are half-open and clipped to the picture, so a corner pixel with r = 10 is averaged
      // over 11 × 11 pixels.
      const size_t x0 = static_cast<size_t>(std::max(0, x - r));
      const size_t x1 = static_cast<size_t>(std::min(width, x + r + 1));
      const uint64_t sum = static_cast<uint64_t>(integral[y1 * stride + x1]) -
                           integral[y0 * stride + x1] - integral[y1 * stride + x0] +
                           integral[y0 * stride + x0];
      const uint64_t count = (x1 - x0) * (y1 - y0);
      // With a window mean of 200 the limit is 156: grey 155 is ink, 156 is paper. In an all-black
      // window the pixel is paper, as 0 < 0 is false.
      const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
      // grey < 0.78 × sum ÷ count, kept in whole numbers.
      ink[i] = 100 * grey[i] * count < 78 * sum ? 1 : 0;
    }
  }
}

}  // namespace veltano::marking
