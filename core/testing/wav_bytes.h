// WAV files of test signals in the encodings veltano-listen reads: integer or float samples, any
// channel count (channel c carries the signal × 1.5 for even c, × 0.5 for odd c, so a stereo or
// wider mix is the signal again), plain or extensible format chunks, and on request a padded
// odd-sized chunk before the format, as some writers leave one.
#pragma once

#include <cstdint>
#include <string>

#include "signals.h"

namespace veltano::testing {

struct Encoding {
  uint16_t tag;  // 1 integer, 3 float
  uint16_t bits;
  bool extensible = false;
  bool odd_chunk = false;
};

std::string wav_file(const Signal& signal, int channels, const Encoding& encoding);

}  // namespace veltano::testing
