// An audio output that calls back from its own thread like a device would, and can be told to
// fail in the ways a real device fails: an error notice, or simply no more callbacks.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

namespace veltano::playback::testing {

struct FakeDevice {
  static constexpr size_t kFrames = 480;  // 10 ms per callback

  std::atomic<bool> refuse_start{false};
  std::atomic<bool> calling{true};
  std::atomic<int> starts{0};
  std::atomic<int> alive{0};           // outputs that exist now
  std::atomic<int> alive_at_start{0};  // ... when the latest start was asked for

  void inject(platform::OutputError error) {
    std::lock_guard lock(mutex);
    pending = error;
  }
  std::vector<std::vector<float>> buffers() {
    std::lock_guard lock(mutex);
    return recorded;
  }
  void forget() {
    std::lock_guard lock(mutex);
    recorded.clear();
  }
  std::chrono::steady_clock::time_point last_call() {
    std::lock_guard lock(mutex);
    return last;
  }

  std::mutex mutex;
  std::optional<platform::OutputError> pending;
  std::vector<std::vector<float>> recorded;  // the first few buffers, as the handler left them
  std::chrono::steady_clock::time_point last;
};

class FakeOutput final : public platform::AudioOutput {
 public:
  FakeOutput(std::shared_ptr<FakeDevice> device, std::shared_ptr<platform::OutputHandler> handler)
      : device_(std::move(device)), handler_(std::move(handler)), thread_([this] { run(); }) {
    device_->alive++;
  }
  ~FakeOutput() override {
    stop_ = true;
    thread_.join();
    device_->alive--;
  }

 private:
  void run() {
    using namespace std::chrono;
    std::vector<float> buffer(FakeDevice::kFrames * platform::kOutputChannels);
    const auto begin = steady_clock::now();
    for (auto next = begin; !stop_; next += milliseconds(10)) {
      std::this_thread::sleep_until(next);
      std::optional<platform::OutputError> error;
      {
        std::lock_guard lock(device_->mutex);
        error = std::exchange(device_->pending, std::nullopt);
      }
      if (error) handler_->on_error(*error);
      if (!device_->calling) continue;
      std::fill(buffer.begin(), buffer.end(), 0.25f);  // anything the handler leaves shows up
      const double now = duration<double>(steady_clock::now() - begin).count();
      handler_->on_data(buffer, {now, now + 0.02});
      std::lock_guard lock(device_->mutex);
      device_->last = steady_clock::now();
      if (device_->recorded.size() < 4) device_->recorded.push_back(buffer);
    }
  }

  std::shared_ptr<FakeDevice> device_;
  std::shared_ptr<platform::OutputHandler> handler_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class FakeOutputs final : public platform::AudioOutputFactory {
 public:
  explicit FakeOutputs(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}
  std::unique_ptr<platform::AudioOutput> start(
      std::shared_ptr<platform::OutputHandler> handler) override {
    device_->starts++;
    device_->alive_at_start = device_->alive.load();
    if (device_->refuse_start) return nullptr;
    return std::make_unique<FakeOutput>(device_, std::move(handler));
  }

 private:
  std::shared_ptr<FakeDevice> device_;
};

}  // namespace veltano::playback::testing
