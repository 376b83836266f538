// What the JACK ports share: a client handle that closes the client, and with it stops its process
// thread, when it goes; and a ring between the process thread and one other thread that neither
// allocates nor locks.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi_ports.h"

namespace veltano::platform {

struct JackClientCloser {
  void operator()(jack_client_t* client) const { jack_client_close(client); }
};
// Once it is reset, the process thread has run for the last time.
using JackClient = std::unique_ptr<jack_client_t, JackClientCloser>;

// A client of the running server (never one it starts); throws MidiPortError without a server.
inline JackClient open_jack_client(const std::string& name) {
  JackClient client(jack_client_open(name.c_str(), JackNoStartServer, nullptr));
  if (!client) throw MidiPortError("no JACK server");
  return client;
}

// One producer, one consumer; a full ring refuses.
template <typename T>
class SpscRing {
 public:
  static constexpr std::size_t kCapacity = 4096;  // a power of two

  bool push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    slots_[tail % kCapacity] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // The oldest item, left in the ring until drop().
  const T* front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    return head == tail_.load(std::memory_order_acquire) ? nullptr : &slots_[head % kCapacity];
  }
  void drop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
  bool pop(T& item) {
    const T* oldest = front();
    if (!oldest) return false;
    item = *oldest;
    drop();
    return true;
  }

 private:
  std::vector<T> slots_ = std::vector<T>(kCapacity);
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace veltano::platform
