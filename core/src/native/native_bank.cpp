#include "veltano/native_bank.h"

#include <bit>

#include "lib/click_bank.h"

// The table written at build time by write_bank_table from the same synthesis.
asm(".section .rodata\n"
    ".balign 16\n"
    "veltano_native_bank_bytes:\n"
    ".incbin \"" VELTANO_BANK_TABLE
    "\"\n"
    ".previous\n");
extern "C" const uint8_t veltano_native_bank_bytes[];

namespace veltano {

std::span<const uint8_t> native_bank() {
  static_assert(std::endian::native == std::endian::little);
  return {veltano_native_bank_bytes, kBankSamples * sizeof(float)};
}

}  // namespace veltano
