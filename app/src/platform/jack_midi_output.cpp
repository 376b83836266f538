// The sender puts each message in a ring; JACK's process thread writes what the ring holds at the
// start of its next period, neither allocating nor locking. The client is closed, and its process
// thread stopped, before the ring goes.
#include "platform/jack_midi_output.h"

#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/jack_client.h"

namespace veltano::platform {
namespace {

struct Message {
  // The clock output's longest message is a song position (three bytes).
  static constexpr std::size_t kLongest = 16;
  std::uint8_t length = 0;
  std::array<std::uint8_t, kLongest> bytes{};
};

class JackOutput final : public MidiOutputPort {
 public:
  JackOutput(const std::string& client_name, const std::string& destination) {
    client_ = open_jack_client(client_name);
    port_ = jack_port_register(client_.get(), "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!port_) throw MidiPortError("JACK port");
    if (jack_set_process_callback(client_.get(), &JackOutput::process, this) != 0 ||
        jack_activate(client_.get()) != 0) {
      throw MidiPortError("JACK client");
    }
    const int joined = jack_connect(client_.get(), jack_port_name(port_), destination.c_str());
    if (joined != 0 && joined != EEXIST) throw MidiPortError("device");
  }

  // The worker's thread.
  void send(std::span<const std::uint8_t> bytes) override {
    if (bytes.empty() || bytes.size() > Message::kLongest) throw MidiPortError("message size");
    Message message{.length = std::uint8_t(bytes.size()), .bytes = {}};
    std::copy(bytes.begin(), bytes.end(), message.bytes.begin());
    if (!ring_.push(message)) throw MidiPortError("output full");
  }

 private:
  // JACK's process thread. A message the period's buffer cannot take waits for the next period.
  static int process(jack_nframes_t frames, void* self) {
    auto& output = *static_cast<JackOutput*>(self);
    void* buffer = jack_port_get_buffer(output.port_, frames);
    jack_midi_clear_buffer(buffer);
    while (const Message* message = output.ring_.front()) {
      if (jack_midi_event_write(buffer, 0, message->bytes.data(), message->length) != 0) break;
      output.ring_.drop();
    }
    return 0;
  }

  SpscRing<Message> ring_;
  JackClient client_;  // declared after the ring, so closed before it goes
  jack_port_t* port_ = nullptr;
};

}  // namespace

std::unique_ptr<MidiOutputPort> open_jack_output(const std::string& client_name,
                                                 const std::string& destination) {
  return std::make_unique<JackOutput>(client_name, destination);
}

}  // namespace veltano::platform
