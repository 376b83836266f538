#include "midi/devices.h"

#include <algorithm>

namespace veltano::midi {
namespace {

constexpr std::size_t kMostDevices = 256;
constexpr std::size_t kNameLength = 80;

// One code point of UTF-8 text: its value and its length in bytes. A malformed byte stands alone.
struct CodePoint {
  char32_t value;
  std::size_t length;
};

CodePoint decode(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length <= 1 || at + length > text.size()) return {lead, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {lead, 1};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length};
}

bool control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

bool white_space(char32_t c) {
  return c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::uint32_t next_id(std::uint32_t& counter) {
  counter = counter == UINT32_MAX ? 1 : counter + 1;
  return counter;
}

std::string port_name(std::string_view display, std::size_t position) {
  struct Kept {
    char32_t value;
    std::string_view bytes;
  };
  std::vector<Kept> kept;
  for (std::size_t at = 0; at < display.size() && kept.size() < kNameLength;) {
    const CodePoint c = decode(display, at);
    if (!control(c.value)) kept.push_back({c.value, display.substr(at, c.length)});
    at += c.length;
  }
  std::size_t first = 0, last = kept.size();
  while (first < last && white_space(kept[first].value)) ++first;
  while (last > first && white_space(kept[last - 1].value)) --last;
  std::string name;
  for (std::size_t i = first; i < last; ++i) name += kept[i].bytes;
  return name + " · " + std::to_string(position);
}

std::vector<Port> devices(platform::MidiPorts& ports, platform::MidiDirection direction, std::uint32_t& counter) {
  std::vector<platform::MidiDevice> found = ports.find(direction);
  found.resize(std::min(found.size(), kMostDevices));
  std::vector<Port> result;
  for (std::size_t j = 1; j <= found.size(); ++j) {
    const platform::MidiDevice& device = found[j - 1];
    if (!device.enabled) continue;
    result.push_back({.id = next_id(counter), .name = port_name(device.name, j), .identifier = device.identifier});
  }
  return result;
}

}  // namespace veltano::midi
