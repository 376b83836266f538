// Shared shapes of the photo marking reader: boxes, glyph templates and the reading it returns.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace veltano::marking {

constexpr int kBinsWide = 16;
constexpr int kBinsHigh = 24;
constexpr int kBins = kBinsWide * kBinsHigh;

// Half-open pixel box: [left, right) × [top, bottom).
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  double centre_x() const { return (left + right) / 2.0; }
};

inline Box merged(const Box& a, const Box& b) {
  return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
          a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A character drawn from one of the shipped faces; `music` marks the Bravura time-signature digits.
struct Template {
  std::array<float, kBins> bins{};
  float aspect = 1;
  char character = 0;
  bool music = false;
};

// Zero means nothing was read.
struct Reading {
  bool error = false;
  int bpm = 0;
  int numerator = 0;
  int denominator = 0;
};

// One rounding rule for every pixel offset, halves upwards, so both builds shear alike.
inline int round_half_up(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace veltano::marking
