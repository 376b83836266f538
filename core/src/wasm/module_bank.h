// The module's one sample bank, shared by click rendering and the listening analyser.
#pragma once

#include <array>

#include "lib/click_bank.h"

namespace veltano::wasm {

inline std::array<float, kBankSamples> module_bank;

}  // namespace veltano::wasm
