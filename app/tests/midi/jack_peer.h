// Another program on the JACK server: a MIDI output port that sends what the test asks, and a
// MIDI input port that records every message with the JACK time of its frame.
#pragma once

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace veltano::testing {

struct PeerMessage {
  std::vector<std::uint8_t> bytes;
  std::uint64_t micros = 0;  // JACK time of the frame, as the server measured the cycle's start
  // When this program's process thread handled it, on the same clock. On a loaded machine the
  // server's cycles run late and in bursts, and this lies far from the cycle's measured start.
  std::uint64_t handled = 0;
};

class JackPeer {
 public:
  // Connects to the default server; throws std::runtime_error when there is none.
  explicit JackPeer(const std::string& name);
  ~JackPeer();
  JackPeer(const JackPeer&) = delete;
  JackPeer& operator=(const JackPeer&) = delete;

  // Goes out at the start of the next cycle.
  void send(std::vector<std::uint8_t> bytes);
  // Plays along with the clock it receives, as a player following it: a note-on the given delay
  // after each of the next beats (every 24th pulse counted from the last start), one delay a beat.
  // Returns false when more notes are asked than fit.
  bool follow(const std::vector<std::uint32_t>& delays_micros);
  // Everything received and sent so far, in order (sent messages carry the time they went out).
  std::vector<PeerMessage> received();
  std::vector<PeerMessage> sent();
  // Waits until `done` holds for what was received, at most `limit`.
  bool wait_received(const std::function<bool(const std::vector<PeerMessage>&)>& done, std::chrono::milliseconds limit);
  void unplug_output();  // the output port goes away, as a device that is pulled
  // JACK joins ports a little after asking: true once both of this peer's ports are joined as asked.
  bool wait_connected(bool output, bool input, std::chrono::milliseconds limit);

  // The server's clock, in the units of PeerMessage::micros.
  std::uint64_t now() const { return jack_get_time(); }

  std::string output_name() const { return output_name_; }
  std::string input_name() const { return input_name_; }

 private:
  static int process(jack_nframes_t frames, void* self);
  void take_records();

  jack_client_t* client_ = nullptr;
  jack_port_t* output_ = nullptr;
  jack_port_t* input_ = nullptr;
  jack_ringbuffer_t* outgoing_ = nullptr;  // [length, bytes…] from the test
  jack_ringbuffer_t* records_ = nullptr;   // [direction, length, bytes…, micros] from the process thread
  static constexpr std::size_t kFollowed = 64;
  std::array<std::uint32_t, kFollowed> delays_{};
  std::atomic<std::size_t> follow_asked_{0};
  // The process thread's own: notes played so far, pulses since the last start, and when the
  // coming note is due (0 for none).
  std::size_t follow_played_ = 0;
  std::uint64_t pulses_ = 0;
  std::uint64_t due_ = 0;
  std::string output_name_;
  std::string input_name_;
  std::mutex mutex_;
  std::vector<PeerMessage> received_;
  std::vector<PeerMessage> sent_;
};

}  // namespace veltano::testing
