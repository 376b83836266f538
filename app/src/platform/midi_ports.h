// The computer's MIDI ports as the MIDI service needs them: finding the input and output devices,
// opening them, receiving and sending messages, and noticing when a device goes away. Everything
// but the message handler is called from the MIDI worker thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltano::platform {

// Any failing system call of the ports.
struct MidiPortError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class MidiDirection { input, output };

struct MidiDevice {
  std::string identifier;  // the system's own; stays on the host
  std::string name;        // as the system displays it, not cleaned
  bool enabled = true;
};

// Runs on a system thread for every message: its bytes and the milliseconds since the port was
// opened, taken on a monotonic clock when the message arrived. It must only decode and queue.
// Each is one whole message, read from the port's bytes by midi::MessageReader; an empty one
// says that messages were lost on the way, the port's own queue being full.
using MidiMessageHandler = std::function<void(std::span<const std::uint8_t> bytes, double milliseconds)>;

// An open input port; destroying it closes the port. The handler stops being called before
// `unlisten` or the destructor returns.
class MidiInputPort {
 public:
  virtual ~MidiInputPort() = default;
  virtual void listen(MidiMessageHandler handler) = 0;  // throws MidiPortError
  virtual void unlisten() = 0;
};

// An open output port; destroying it closes the port.
class MidiOutputPort {
 public:
  virtual ~MidiOutputPort() = default;
  virtual void send(std::span<const std::uint8_t> bytes) = 0;  // throws MidiPortError
};

// Watches one device; `poll` runs on the worker at least every 100 ms and calls the removed
// function once the device has gone. Destroying it stops the watch.
class MidiDeviceWatch {
 public:
  virtual ~MidiDeviceWatch() = default;
  virtual void poll() = 0;
};

class MidiPorts {
 public:
  virtual ~MidiPorts() = default;
  // All devices of one direction in the system's order; throws MidiPortError.
  virtual std::vector<MidiDevice> find(MidiDirection direction) = 0;
  // Both throw MidiPortError, also for a device that is no longer there.
  virtual std::unique_ptr<MidiInputPort> open_input(const std::string& identifier) = 0;
  virtual std::unique_ptr<MidiOutputPort> open_output(const std::string& identifier) = 0;
  // `removed` may be called from the worker or a system thread; it only sets a flag.
  virtual std::unique_ptr<MidiDeviceWatch> watch(MidiDirection direction, const std::string& identifier,
                                                 std::function<void()> removed) = 0;
};

// Every API RtMidi was built with that works here (ALSA sequencer, JACK); JACK input is read with
// libjack itself.
std::unique_ptr<MidiPorts> rtmidi_ports();

}  // namespace veltano::platform
