// JACK's process thread reads each event's bytes into whole messages and hands them, stamped on
// arrival, to a ring of its own: it neither allocates nor locks. The port's delivery thread takes
// them from the ring and calls the handler, under the lock that `unlisten` waits on.
#include "platform/jack_midi_input.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <pthread.h>
#include <semaphore.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/message_reader.h"
#include "platform/jack_client.h"

namespace veltano::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Arrival {
  double milliseconds = 0;
  std::uint8_t length = 0;
  std::array<std::uint8_t, midi::MessageReader::kLongest> bytes{};
};

// sem_post is safe on a real-time thread, where a condition variable's lock is not.
class Wake {
 public:
  Wake() { sem_init(&semaphore_, 0, 0); }
  ~Wake() { sem_destroy(&semaphore_); }
  Wake(const Wake&) = delete;
  Wake& operator=(const Wake&) = delete;
  void post() { sem_post(&semaphore_); }
  void wait() {
    while (sem_wait(&semaphore_) != 0 && errno == EINTR) {
    }
  }

 private:
  sem_t semaphore_;
};

class JackInput final : public MidiInputPort {
 public:
  JackInput(const std::string& client_name, const std::string& source) {
    client_ = open_jack_client(client_name);
    port_ = jack_port_register(client_.get(), "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!port_) throw MidiPortError("JACK port");
    if (jack_set_process_callback(client_.get(), &JackInput::process, this) != 0 ||
        jack_activate(client_.get()) != 0) {
      throw MidiPortError("JACK client");
    }
    const int joined = jack_connect(client_.get(), source.c_str(), jack_port_name(port_));
    if (joined != 0 && joined != EEXIST) throw MidiPortError("device");
    opened_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    thread_ = std::thread([this] { deliver(); });
  }

  ~JackInput() override {
    client_.reset();  // the process thread has run for the last time when this returns
    stopping_.store(true);
    wake_.post();
    if (thread_.joinable()) thread_.join();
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
  // JACK's process thread.
  static int process(jack_nframes_t frames, void* self) {
    auto& input = *static_cast<JackInput*>(self);
    void* buffer = jack_port_get_buffer(input.port_, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    const Clock::rep opened = input.opened_.load(std::memory_order_acquire);
    if (count == 0 || opened == 0) return 0;
    const double milliseconds = std::chrono::duration<double, std::milli>(
                                    Clock::now() - Clock::time_point(Clock::duration(opened)))
                                    .count();
    bool arrived = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0) continue;
      input.reader_.read({event.buffer, event.size}, [&](std::span<const std::uint8_t> message) {
        Arrival arrival{
            .milliseconds = milliseconds, .length = std::uint8_t(message.size()), .bytes = {}};
        std::copy(message.begin(), message.end(), arrival.bytes.begin());
        if (input.ring_.push(arrival)) {
          arrived = true;
        } else {
          input.lost_.store(true, std::memory_order_relaxed);
        }
      });
    }
    if (arrived || input.lost_.load(std::memory_order_relaxed)) input.wake_.post();
    return 0;
  }

  // The delivery thread: decoding and queuing only, in the handler.
  void deliver() {
    pthread_setname_np(pthread_self(), "veltano-jack-in");
    for (;;) {
      wake_.wait();
      std::lock_guard lock(mutex_);
      Arrival arrival;
      while (ring_.pop(arrival)) {
        if (handler_)
          handler_(std::span<const std::uint8_t>(arrival.bytes.data(), arrival.length),
                   arrival.milliseconds);
      }
      // The ring was full: what was lost is told as an empty message.
      if (lost_.exchange(false) && handler_) handler_({}, 0);
      if (stopping_.load()) return;
    }
  }

  Wake wake_;
  SpscRing<Arrival> ring_;
  midi::MessageReader reader_;         // the process thread's
  std::atomic<Clock::rep> opened_{0};  // 0 until the port is joined: nothing is taken before
  std::atomic<bool> lost_{false};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;  // held while the handler runs, so unlisten waits for it
  MidiMessageHandler handler_;
  JackClient client_;  // closed before the ring and the wake go
  jack_port_t* port_ = nullptr;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<MidiInputPort> open_jack_input(const std::string& client_name,
                                               const std::string& source) {
  return std::make_unique<JackInput>(client_name, source);
}

}  // namespace veltano::platform
