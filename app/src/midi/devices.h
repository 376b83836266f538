// One scan of the MIDI ports of a direction: ids that are new at every scan, and names fit to
// show that keep two identical devices apart by their position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi_ports.h"

namespace veltano::midi {

struct Port {
  std::uint32_t id = 0;  // never 0
  std::string name;
  std::string identifier;  // the system's; never sent to the page
};

// One counter gives both port and session ids; after 4294967295 comes 1.
std::uint32_t next_id(std::uint32_t& counter);

// The display name without control characters, cut to 80 characters and trimmed, then " · " and
// the position (counted from 1 among all devices found).
std::string port_name(std::string_view display, std::size_t position);

// Throws platform::MidiPortError when the system fails.
std::vector<Port> devices(platform::MidiPorts& ports, platform::MidiDirection direction, std::uint32_t& counter);

}  // namespace veltano::midi
