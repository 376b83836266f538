// Small hand-drawn pictures for the marking reader's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Bitmap {
  int width;
  int height;
  std::vector<uint8_t> ink = std::vector<uint8_t>(static_cast<size_t>(width * height), 0);

  uint8_t& at(int x, int y) { return ink[static_cast<size_t>(y * width + x)]; }
  void fill(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) at(x, y) = 1;
  }
  // Grey RGBA: paper where there is no ink.
  std::vector<uint8_t> rgba(uint8_t paper, uint8_t dark) const {
    std::vector<uint8_t> out(4 * ink.size());
    for (size_t i = 0; i < ink.size(); ++i) {
      const uint8_t v = ink[i] ? dark : paper;
      out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = v;
      out[4 * i + 3] = 255;
    }
    return out;
  }
};
