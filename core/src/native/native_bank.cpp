/*
 * Synthesises the click bank on the first call and returns a byte view of that same storage every
 * time.
 */
#include "veltano/native_bank.h"

#include <array>
#include <bit>
#include <memory>

#include "lib/click_bank.h"

namespace veltano {

std::span<const uint8_t> native_bank() {
  static_assert(std::endian::native == std::endian::little);
  static const auto samples = [] {
    // On the heap: the bank takes about 1.6 MB.
    auto bank = std::make_unique<std::array<float, kBankSamples>>();
    synthesise_bank(*bank, kNativeRate);
    return bank;
  }();
  return {reinterpret_cast<const uint8_t*>(samples->data()), samples->size() * sizeof(float)};
}

}  // namespace veltano
