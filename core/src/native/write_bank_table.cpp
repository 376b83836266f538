// Build step: writes the native click bank (48000 Hz, slot 50 silent) as the little-endian bytes
// the engine takes, so the programs embed it instead of synthesising fifty sounds at every start.
#include <array>
#include <bit>
#include <cstdio>
#include <memory>

#include "lib/click_bank.h"

int main(int argc, char** argv) {
  static_assert(std::endian::native == std::endian::little);
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_bank_table OUT\n");
    return 2;
  }
  auto bank = std::make_unique<std::array<float, veltano::kBankSamples>>();
  veltano::synthesise_bank(*bank, veltano::kNativeRate);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(bank->data(), sizeof(float), bank->size(), out) == bank->size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
