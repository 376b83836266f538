// MIDI ports over RtMidi, on every API it was built with that opens here (the ALSA sequencer needs
// a kernel with one; JACK needs a running server). A device is one port of one API: its identifier
// is the API's name and the port's name, its display name the port's name. JACK ports are listed
// by RtMidi but opened with libjack: RtMidi's JACK input swallows everything after a SysEx without
// F7, and its JACK output frees its buffer while its process thread may still read it.
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "midi/message_reader.h"
#include "platform/jack_midi_input.h"
#include "platform/jack_midi_output.h"
#include "platform/midi_ports.h"

namespace veltano::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kClientName = "Veltano";
constexpr auto kWatchPeriod = std::chrono::milliseconds(50);

struct Address {
  RtMidi::Api api;
  std::string port;
};

std::string identifier_of(RtMidi::Api api, const std::string& port) { return RtMidi::getApiName(api) + "\n" + port; }

Address address_of(const std::string& identifier) {
  const auto split = identifier.find('\n');
  if (split == std::string::npos) throw MidiPortError("device");
  const RtMidi::Api api = RtMidi::getCompiledApiByName(identifier.substr(0, split));
  if (api == RtMidi::UNSPECIFIED) throw MidiPortError("device");
  return {api, identifier.substr(split + 1)};
}

// A client of one API and direction that only lists ports (RtMidi's base cannot be owned).
class Lister {
 public:
  Lister(RtMidi::Api api, MidiDirection direction) {
    try {
      if (direction == MidiDirection::input) input_.emplace(api, kClientName);
      else output_.emplace(api, kClientName);
    } catch (const RtMidiError& error) {
      throw MidiPortError(error.getMessage());
    }
  }
  RtMidi& client() { return input_ ? static_cast<RtMidi&>(*input_) : *output_; }

 private:
  std::optional<RtMidiIn> input_;
  std::optional<RtMidiOut> output_;
};

std::vector<std::string> port_names(RtMidi& client) {
  try {
    std::vector<std::string> names;
    const unsigned count = client.getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(client.getPortName(i));
    return names;
  } catch (const RtMidiError& error) {
    throw MidiPortError(error.getMessage());
  }
}

void open_by_name(RtMidi& client, const std::string& port) {
  const std::vector<std::string> names = port_names(client);
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i] != port) continue;
    try {
      client.openPort(i, kClientName);
      return;
    } catch (const RtMidiError& error) {
      throw MidiPortError(error.getMessage());
    }
  }
  throw MidiPortError("device");
}

class RtInput final : public MidiInputPort {
 public:
  explicit RtInput(const Address& address)
      : midi_(address.api, kClientName), opened_(Clock::now()) {
    open_by_name(midi_, address.port);
    opened_ = Clock::now();
    midi_.ignoreTypes(true, false, true);  // clock, start and stop are wanted
    midi_.setCallback(&RtInput::arrived, this);
  }
  ~RtInput() override {
    unlisten();
    midi_.cancelCallback();
  }

  void listen(MidiMessageHandler handler) override {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  void unlisten() override {
    std::lock_guard lock(mutex_);
    handler_ = nullptr;
  }

 private:
  // RtMidi's thread (ALSA): decoding and queuing only.
  static void arrived(double, std::vector<unsigned char>* message, void* self) {
    auto& input = *static_cast<RtInput*>(self);
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - input.opened_).count();
    std::lock_guard lock(input.mutex_);
    if (!message) return;
    input.reader_.read(*message, [&](std::span<const std::uint8_t> whole) {
      if (input.handler_) input.handler_(whole, milliseconds);
    });
  }

  RtMidiIn midi_;
  Clock::time_point opened_;
  std::mutex mutex_;  // held while the handler runs, so unlisten waits for it
  MidiMessageHandler handler_;
  midi::MessageReader reader_;  // RtMidi's thread's
};

class RtOutput final : public MidiOutputPort {
 public:
  explicit RtOutput(const Address& address) : midi_(address.api, kClientName) { open_by_name(midi_, address.port); }

  void send(std::span<const std::uint8_t> bytes) override {
    try {
      midi_.sendMessage(bytes.data(), bytes.size());
    } catch (const RtMidiError& error) {
      throw MidiPortError(error.getMessage());
    }
  }

 private:
  RtMidiOut midi_;
};

// RtMidi has no device watcher: the watch looks at the port list itself.
class RtWatch final : public MidiDeviceWatch {
 public:
  RtWatch(const Address& address, MidiDirection direction, std::function<void()> removed)
      : lister_(address.api, direction), port_(address.port), removed_(std::move(removed)) {}

  void poll() override {
    const auto now = Clock::now();
    if (gone_ || now - last_ < kWatchPeriod) return;
    last_ = now;
    std::vector<std::string> names;
    try {
      names = port_names(lister_.client());
    } catch (const MidiPortError&) {
      // A list that cannot be read says nothing about this device.
      return;
    }
    if (std::find(names.begin(), names.end(), port_) != names.end()) return;
    gone_ = true;
    removed_();
  }

 private:
  Lister lister_;
  std::string port_;
  std::function<void()> removed_;
  Clock::time_point last_{};
  bool gone_ = false;
};

class RtPorts final : public MidiPorts {
 public:
  std::vector<MidiDevice> find(MidiDirection direction) override {
    std::vector<MidiDevice> found;
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (const RtMidi::Api api : apis) {
      Lister* lister = lister_of(api, direction);
      if (!lister) continue;
      for (const std::string& name : port_names(lister->client())) {
        found.push_back({.identifier = identifier_of(api, name), .name = name, .enabled = true});
      }
    }
    return found;
  }

  std::unique_ptr<MidiInputPort> open_input(const std::string& identifier) override {
    const Address address = address_of(identifier);
    if (address.api == RtMidi::UNIX_JACK) return open_jack_input(kClientName, address.port);
    try {
      return std::make_unique<RtInput>(address);
    } catch (const RtMidiError& error) {
      throw MidiPortError(error.getMessage());
    }
  }

  std::unique_ptr<MidiOutputPort> open_output(const std::string& identifier) override {
    const Address address = address_of(identifier);
    if (address.api == RtMidi::UNIX_JACK) return open_jack_output(kClientName, address.port);
    try {
      return std::make_unique<RtOutput>(address);
    } catch (const RtMidiError& error) {
      throw MidiPortError(error.getMessage());
    }
  }

  std::unique_ptr<MidiDeviceWatch> watch(MidiDirection direction, const std::string& identifier,
                                         std::function<void()> removed) override {
    return std::make_unique<RtWatch>(address_of(identifier), direction, std::move(removed));
  }

 private:
  // One client per API and direction lists the ports; an API that does not open here (no
  // sequencer in the kernel) is left out for good.
  Lister* lister_of(RtMidi::Api api, MidiDirection direction) {
    if (api == RtMidi::RTMIDI_DUMMY) return nullptr;
    const auto key = std::pair(api, direction);
    if (const auto known = listers_.find(key); known != listers_.end()) return known->second.get();
    std::unique_ptr<Lister> lister;
    try {
      lister = std::make_unique<Lister>(api, direction);
    } catch (const MidiPortError&) {
    }
    return listers_.emplace(key, std::move(lister)).first->second.get();
  }

  std::map<std::pair<RtMidi::Api, MidiDirection>, std::unique_ptr<Lister>> listers_;
};

}  // namespace

std::unique_ptr<MidiPorts> rtmidi_ports() {
  // A metronome never starts an audio server of its own; JACK is used when one runs.
  setenv("JACK_NO_START_SERVER", "1", 0);
  return std::make_unique<RtPorts>();
}

}  // namespace veltano::platform
