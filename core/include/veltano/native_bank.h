// The click bank as the native engine plays it: the fifty built-in clicks at 48000 Hz and a
// silent slot 50, as the little-endian bytes veltano_new takes.
#ifndef VELTANO_NATIVE_BANK_H
#define VELTANO_NATIVE_BANK_H

#include <cstdint>
#include <span>

namespace veltano {

// A table computed at build time: the same in every run, and nothing to compute at start.
std::span<const uint8_t> native_bank();

}  // namespace veltano

#endif
