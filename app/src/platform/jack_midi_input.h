// An input port on a running JACK server, read with libjack itself: RtMidi's JACK input keeps a
// SysEx open across events until one ends in F7, and allocates on JACK's process thread.
#pragma once

#include <memory>
#include <string>

#include "platform/midi_ports.h"

namespace veltano::platform {

// A new client with one MIDI input port joined to the JACK port `source` (its full name);
// throws MidiPortError when there is no server or no such port.
std::unique_ptr<MidiInputPort> open_jack_input(const std::string& client_name,
                                               const std::string& source);

}  // namespace veltano::platform
