// An output port on a running JACK server, written with libjack itself: RtMidi's JACK output frees
// its buffer before it closes its client, so its process thread can read freed memory as the port
// closes.
#pragma once

#include <memory>
#include <string>

#include "platform/midi_ports.h"

namespace veltano::platform {

// A new client with one MIDI output port joined to the JACK port `destination` (its full name);
// throws MidiPortError when there is no server or no such port.
std::unique_ptr<MidiOutputPort> open_jack_output(const std::string& client_name,
                                                 const std::string& destination);

}  // namespace veltano::platform
