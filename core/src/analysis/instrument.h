// The ten practice instruments and the class of attack each one is listened for.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace veltano::analysis {

// In the order the interface lists them; the web module takes the index.
enum class Instrument {
  kPiano,
  kGuitar,
  kBass,
  kDrums,
  kViolin,
  kUkulele,
  kFlute,
  kTrumpet,
  kCello,
  kVoice
};

inline constexpr std::array<std::string_view, 10> kInstrumentNames = {
    "Piano", "Guitar", "Bass", "Drums", "Violin", "Ukulele", "Flute", "Trumpet", "Cello", "Voice"};

// Bowed or blown notes start softly, plucked strings ring on, drums repeat fast; Piano is none.
struct AttackClass {
  bool soft = false;
  bool plucked = false;
  bool guitar = false;
  bool drums = false;
};

constexpr AttackClass attack_class(Instrument instrument) {
  switch (instrument) {
    case Instrument::kFlute:
    case Instrument::kViolin:
    case Instrument::kCello:
    case Instrument::kVoice:
    case Instrument::kTrumpet:
      return {.soft = true};
    case Instrument::kGuitar:
      return {.plucked = true, .guitar = true};
    case Instrument::kBass:
    case Instrument::kUkulele:
      return {.plucked = true};
    case Instrument::kDrums:
      return {.drums = true};
    case Instrument::kPiano:
      break;
  }
  return {};
}

constexpr std::optional<Instrument> instrument_named(std::string_view name) {
  for (size_t i = 0; i < kInstrumentNames.size(); ++i) {
    if (kInstrumentNames[i] == name) return static_cast<Instrument>(i);
  }
  return std::nullopt;
}

}  // namespace veltano::analysis
