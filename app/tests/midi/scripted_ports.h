// MIDI ports played by a test: devices come and go, scans and opens fail on demand, input
// messages arrive when the test sends them, and output bytes are recorded.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/midi_ports.h"

namespace veltano::testing {

// The state shared by a test, the ports and the watches, each of which holds it through a shared
// pointer. The test changes lists and flags, and the ports read them at their next call, under the
// mutex.
struct PortScript {
  std::mutex mutex;
  // Signalled both when a hold is set or lifted and when a call starts waiting, so waiters must
  // check their own condition again.
  std::condition_variable changed;
  std::vector<platform::MidiDevice> inputs;
  std::vector<platform::MidiDevice> outputs;
  int scans = 0;
  bool fail_scan = false;
  bool fail_open = false;
  bool fail_listen = false;
  bool fail_send = false;
  bool hold_scan = false;  // scans and sends wait while this is set: the worker is busy
  bool scan_held = false;  // one is waiting now
  // One handler per identifier: a later listen on the same one replaces the earlier.
  std::map<std::string, platform::MidiMessageHandler> listening;  // by identifier
  // The messages of all outputs together, in the order sent, without saying which port they went
  // through.
  std::vector<std::vector<std::uint8_t>> sent;
  // Raised on opening and lowered in the port's destructor, so 0 means that every input opened has
  // been released.
  int open_inputs = 0;
  int open_outputs = 0;

  // A message arriving on the input port of `identifier`; false when nobody listens.
  bool arrive(const std::string& identifier, std::vector<std::uint8_t> bytes, double milliseconds) {
    // The handler is copied under the lock and called after it is released. The mutex is not
    // recursive, so a handler that sends or stops listening through these ports would otherwise
    // block on it.
    platform::MidiMessageHandler handler;
    {
      std::lock_guard lock(mutex);
      const auto found = listening.find(identifier);
      if (found == listening.end()) return false;
      handler = found->second;
    }
    handler(bytes, milliseconds);
    return true;
  }
  // Changes only the lists. Ports already open stay open and keep their handlers; the loss shows
  // at the next scan, open or poll.
  void unplug(const std::string& identifier) {
    std::lock_guard lock(mutex);
    std::erase_if(inputs, [&](const auto& d) { return d.identifier == identifier; });
    std::erase_if(outputs, [&](const auto& d) { return d.identifier == identifier; });
  }
  void hold(bool on) {
    std::lock_guard lock(mutex);
    hold_scan = on;
    changed.notify_all();
  }
  // Returns once a scan or send is waiting. It has no time limit, so a hold must be set first and
  // another thread must make such a call.
  void wait_until_held() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return scan_held; });
  }
  std::vector<std::vector<std::uint8_t>> sent_bytes() {
    std::lock_guard lock(mutex);
    return sent;
  }
};

// Called with the script's mutex locked through `lock`. Waiting releases it, so the test can still
// change the script meanwhile, and it is locked again on return.
inline void wait_while_held(PortScript& script, std::unique_lock<std::mutex>& lock) {
  // Becomes true only if this call is really about to wait; the signal that follows wakes
  // wait_until_held().
  script.scan_held = script.hold_scan;
  script.changed.notify_all();
  script.changed.wait(lock, [&] { return !script.hold_scan; });
  script.scan_held = false;
}

class ScriptedPorts final : public platform::MidiPorts {
 public:
  explicit ScriptedPorts(std::shared_ptr<PortScript> script) : script_(std::move(script)) {}

  // Failure flag and lists are read after the hold ends, so what a test changes during a hold
  // decides the result. A failed scan is counted too.
  std::vector<platform::MidiDevice> find(platform::MidiDirection direction) override {
    std::unique_lock lock(script_->mutex);
    wait_while_held(*script_, lock);
    ++script_->scans;
    if (script_->fail_scan) throw platform::MidiPortError("scan");
    return direction == platform::MidiDirection::input ? script_->inputs : script_->outputs;
  }

  std::unique_ptr<platform::MidiInputPort> open_input(const std::string& identifier) override {
    std::lock_guard lock(script_->mutex);
    // A forced failure and an absent device give the same error, and neither changes the count of
    // open ports.
    if (script_->fail_open || !present(script_->inputs, identifier)) throw platform::MidiPortError("open");
    ++script_->open_inputs;
    return std::make_unique<Input>(script_, identifier);
  }

  std::unique_ptr<platform::MidiOutputPort> open_output(const std::string& identifier) override {
    std::lock_guard lock(script_->mutex);
    if (script_->fail_open || !present(script_->outputs, identifier)) throw platform::MidiPortError("open");
    ++script_->open_outputs;
    return std::make_unique<Output>(script_);
  }

  std::unique_ptr<platform::MidiDeviceWatch> watch(platform::MidiDirection direction, const std::string& identifier,
                                                   std::function<void()> removed) override {
    // The device's presence is not checked here; if it is already gone, the first poll reports it.
    return std::make_unique<Watch>(script_, direction, identifier, std::move(removed));
  }

 private:
  static bool present(const std::vector<platform::MidiDevice>& devices, const std::string& identifier) {
    return std::ranges::any_of(devices, [&](const auto& d) { return d.identifier == identifier; });
  }

  struct Input final : platform::MidiInputPort {
    Input(std::shared_ptr<PortScript> script, std::string identifier)
        : script(std::move(script)), identifier(std::move(identifier)) {}
    // unlisten() takes the mutex itself, so it has to run before the lock here. It is harmless if
    // the port has already stopped listening, since erasing an absent key does nothing.
    ~Input() override {
      unlisten();
      std::lock_guard lock(script->mutex);
      --script->open_inputs;
    }
    void listen(platform::MidiMessageHandler handler) override {
      std::lock_guard lock(script->mutex);
      // Thrown before the handler is stored, so a failed listen leaves any earlier one in place.
      if (script->fail_listen) throw platform::MidiPortError("listen");
      script->listening[identifier] = std::move(handler);
    }
    void unlisten() override {
      std::lock_guard lock(script->mutex);
      script->listening.erase(identifier);
    }
    std::shared_ptr<PortScript> script;
    std::string identifier;
  };

  struct Output final : platform::MidiOutputPort {
    explicit Output(std::shared_ptr<PortScript> script) : script(std::move(script)) {}
    ~Output() override {
      std::lock_guard lock(script->mutex);
      --script->open_outputs;
    }
    void send(std::span<const std::uint8_t> bytes) override {
      std::unique_lock lock(script->mutex);
      // Waits like a scan, so a test can park a sender in the middle of its send. The failure flag
      // is read afterwards, and a failed send records nothing.
      wait_while_held(*script, lock);
      if (script->fail_send) throw platform::MidiPortError("send");
      script->sent.emplace_back(bytes.begin(), bytes.end());
    }
    std::shared_ptr<PortScript> script;
  };

  struct Watch final : platform::MidiDeviceWatch {
    Watch(std::shared_ptr<PortScript> script, platform::MidiDirection direction, std::string identifier,
          std::function<void()> removed)
        : script(std::move(script)), direction(direction), identifier(std::move(identifier)), removed(std::move(removed)) {}
    void poll() override {
      std::lock_guard lock(script->mutex);
      const auto& devices = direction == platform::MidiDirection::input ? script->inputs : script->outputs;
      // Reports on every poll while the device is absent, not just the first. The callback runs
      // with the script's mutex locked, so it must not call anything that locks it again.
      if (!present(devices, identifier)) removed();
    }
    std::shared_ptr<PortScript> script;
    platform::MidiDirection direction;
    std::string identifier;
    std::function<void()> removed;
  };

  std::shared_ptr<PortScript> script_;
};

}  // namespace veltano::testing
