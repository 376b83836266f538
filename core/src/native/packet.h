// Reads songs from the flat list of numbers the interface sends. Values out of range are
// clamped; malformed input (wrong counts, wrong row indices, a bad sound) fails the song.
#pragma once

#include <cstddef>
#include <optional>

#include "song.h"

namespace veltano {

inline constexpr size_t kMaxSongs = 128;

class Packet {
 public:
  Packet(const double* values, size_t count) : values_(values), left_(count) {}

  // Reads one song and moves past it; leaves out untouched on failure.
  bool song(Song& out);
  size_t left() const { return left_; }

 private:
  const double* take(size_t n);

  const double* values_;
  size_t left_;
};

}  // namespace veltano
