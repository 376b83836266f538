/*
 * A JACK client that plays the device at the other end of a MIDI connection and notes what passes,
 * with times. The test's thread and JACK's process thread share no lock: messages to send go
 * through one ring buffer, records of traffic come back through another, and follow delays are
 * published by an atomic count. In each cycle process reads the input first and then writes the
 * output, so an answer to a pulse can go out in the same cycle. The received and sent lists are
 * filled from the records when a test asks for them.
 */
#include "jack_peer.h"

#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace veltano::testing {
namespace {

constexpr std::size_t kRing = 1 << 16;
// Only the record of a longer message is cut to this length; the message itself is sent whole.
constexpr std::size_t kLongest = 3;

// One record: direction (0 received, 1 sent), length, up to three bytes, the time.
struct Record {
  // Records cross the ring buffer as raw bytes, so the struct must stay free of pointers and
  // owning members.
  std::uint8_t direction;
  std::uint8_t length;
  std::array<std::uint8_t, kLongest> bytes;
  std::uint64_t micros;
  // When the process callback dealt with the cycle, the same for its other records, whereas micros
  // is the event's own place in time.
  std::uint64_t handled;
};

}  // namespace

JackPeer::JackPeer(const std::string& name) {
  // With this option the open fails when no server is running, instead of starting one.
  client_ = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
  if (!client_) throw std::runtime_error("no JACK server");
  output_ = jack_port_register(client_, "send", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  input_ = jack_port_register(client_, "receive", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  outgoing_ = jack_ringbuffer_create(kRing);
  records_ = jack_ringbuffer_create(kRing * sizeof(Record));
  if (!output_ || !input_ || !outgoing_ || !records_) throw std::runtime_error("JACK ports");
  output_name_ = jack_port_name(output_);
  input_name_ = jack_port_name(input_);
  // From activation on JACK may call process at any moment, so the ports and both buffers have to
  // exist before.
  jack_set_process_callback(client_, &JackPeer::process, this);
  if (jack_activate(client_) != 0) throw std::runtime_error("JACK activate");
}

JackPeer::~JackPeer() {
  // Stops the process callback first, since it uses the buffers freed below.
  jack_deactivate(client_);
  jack_client_close(client_);
  jack_ringbuffer_free(outgoing_);
  jack_ringbuffer_free(records_);
}

void JackPeer::send(std::vector<std::uint8_t> bytes) {
  // The length travels as one byte ahead of the message, so a message may have at most 255 bytes.
  // The buffer allows one writer, so only one thread may send.
  const auto length = static_cast<std::uint8_t>(bytes.size());
  jack_ringbuffer_write(outgoing_, reinterpret_cast<const char*>(&length), 1);
  jack_ringbuffer_write(outgoing_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool JackPeer::follow(const std::vector<std::uint32_t>& delays_micros) {
  const std::size_t asked = follow_asked_.load(std::memory_order_relaxed);
  if (asked + delays_micros.size() > kFollowed) return false;
  std::copy(delays_micros.begin(), delays_micros.end(), delays_.begin() + std::ptrdiff_t(asked));
  // The delays are copied before the count is released, and process reads the count with acquire,
  // so it cannot use a delay that is not written yet.
  follow_asked_.store(asked + delays_micros.size(), std::memory_order_release);
  return true;
}

// Stopped meanwhile, so the process thread never sees the port half gone.
void JackPeer::unplug_output() {
  jack_deactivate(client_);
  jack_port_unregister(client_, output_);
  // A null output makes process skip the sending part, while it goes on recording input.
  // Deactivating also disconnected the input, which comes back unconnected.
  output_ = nullptr;
  jack_activate(client_);
}

// JACK's process thread.
int JackPeer::process(jack_nframes_t frames, void* self) {
  auto& peer = *static_cast<JackPeer*>(self);
  // The cycle's start on the system's monotonic clock, as the server measured it.
  jack_nframes_t start_frame = 0;
  jack_time_t start = 0, next = 0;
  float period = 0;
  jack_get_cycle_times(peer.client_, &start_frame, &start, &next, &period);
  // At 48000 frames a second a frame lasts about 20.8 microseconds, so frame 480 lies 10000
  // microseconds after the cycle's start.
  const double micros_per_frame = 1e6 / jack_get_sample_rate(peer.client_);
  const jack_time_t handled = jack_get_time();
  const auto record = [&](std::uint8_t direction, const std::uint8_t* bytes, std::size_t length, jack_nframes_t offset) {
    Record r{direction, static_cast<std::uint8_t>(std::min(length, kLongest)), {},
             start + static_cast<std::uint64_t>(offset * micros_per_frame), handled};
    std::memcpy(r.bytes.data(), bytes, r.length);
    jack_ringbuffer_write(peer.records_, reinterpret_cast<const char*>(&r), sizeof r);
  };
  void* in = jack_port_get_buffer(peer.input_, frames);
  const jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, in, i) != 0) continue;
    record(0, event.buffer, event.size, event.time);
    if (event.size != 1) continue;
    if (event.buffer[0] == 0xFA) peer.pulses_ = 0;
    if (event.buffer[0] != 0xF8) continue;
    const std::size_t asked = peer.follow_asked_.load(std::memory_order_acquire);
    // A MIDI clock has 24 pulses to a quarter note, so pulses 0, 24, 48 and so on after a start
    // are beats. The count comes first in the condition, so it advances even when no note is
    // wanted. A beat that arrives while a note is still due uses up no delay.
    if (peer.pulses_++ % 24 == 0 && peer.due_ == 0 && peer.follow_played_ < asked) {
      peer.due_ = start + static_cast<std::uint64_t>(event.time * micros_per_frame) + peer.delays_[peer.follow_played_];
    }
  }
  if (peer.output_) {
    void* out = jack_port_get_buffer(peer.output_, frames);
    // JACK does not empty the buffer between cycles, so this has to come before any write.
    jack_midi_clear_buffer(out);
    std::uint8_t length = 0;
    while (jack_ringbuffer_read_space(peer.outgoing_) >= 1) {
      jack_ringbuffer_peek(peer.outgoing_, reinterpret_cast<char*>(&length), 1);
      // Only the length byte may have arrived so far. It was peeked and not read, so the next
      // cycle finds it again.
      if (jack_ringbuffer_read_space(peer.outgoing_) < 1u + length) break;
      std::array<std::uint8_t, 1 + 256> message{};
      jack_ringbuffer_read(peer.outgoing_, reinterpret_cast<char*>(message.data()), 1u + length);
      // Events must be written in order of time, so the queued messages at frame 0 go before the
      // followed note.
      jack_midi_event_write(out, 0, message.data() + 1, length);
      record(1, message.data() + 1, length, 0);
    }
    // The followed note on its own frame of the cycle it falls in.
    if (peer.due_ != 0 && peer.due_ < next) {
      // A note that is already late goes out on frame 0. One due 6000 microseconds after the start
      // falls near frame 288 at 48000 Hz.
      const auto offset = static_cast<jack_nframes_t>(peer.due_ > start ? double(peer.due_ - start) / micros_per_frame : 0);
      const std::array<std::uint8_t, 3> note{0x90, 60, 100};
      jack_midi_event_write(out, std::min(offset, frames - 1), note.data(), note.size());
      record(1, note.data(), note.size(), std::min(offset, frames - 1));
      peer.due_ = 0;
      ++peer.follow_played_;
    }
  }
  return 0;
}

bool JackPeer::wait_connected(bool output, bool input, std::chrono::milliseconds limit) {
  const auto joined = [&] {
    // A side that was not asked for counts as connected.
    return (!output || jack_port_connected(output_) > 0) && (!input || jack_port_connected(input_) > 0);
  };
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!joined() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return joined();
}

// The caller must hold the mutex: the ring buffer allows one reader, and both lists are changed
// here.
void JackPeer::take_records() {
  Record r;
  while (jack_ringbuffer_read_space(records_) >= sizeof r) {
    jack_ringbuffer_read(records_, reinterpret_cast<char*>(&r), sizeof r);
    PeerMessage message{{r.bytes.begin(), r.bytes.begin() + r.length}, r.micros, r.handled};
    (r.direction == 0 ? received_ : sent_).push_back(std::move(message));
  }
}

std::vector<PeerMessage> JackPeer::received() {
  std::lock_guard lock(mutex_);
  take_records();
  // Returns a copy of everything since the start, not only what is new.
  return received_;
}

std::vector<PeerMessage> JackPeer::sent() {
  std::lock_guard lock(mutex_);
  take_records();
  return sent_;
}

bool JackPeer::wait_received(const std::function<bool(const std::vector<PeerMessage>&)>& done,
                             std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The condition gets a copy and runs without the mutex, so it may call received or sent
    // itself.
    if (done(received())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look, for a message that came during the final pause.
  return done(received());
}

}  // namespace veltano::testing
