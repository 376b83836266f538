// The machine's audio output as the player needs it: the default device, 2 channels, 48000
// frames per second, 32-bit float samples, the device's default buffer, and two callbacks on the
// output's own real-time thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace veltano::platform {

inline constexpr int kOutputChannels = 2;
inline constexpr int kOutputRate = 48000;

// Both on the output's clock, in seconds: when the callback was called and when the first frame
// of its buffer will be heard.
struct OutputTimes {
  double callback = 0;
  double playback = 0;
};

enum class OutputError {
  realtime_refused,  // real-time scheduling was refused: harmless
  xrun,              // an underrun or overrun
  fatal,             // the device is gone, busy or invalidated, or the stream stopped on its own
};

// Implemented by whoever fills the buffers. Both functions run on the output's thread: they must
// not allocate, lock or wait.
class OutputHandler {
 public:
  virtual ~OutputHandler() = default;
  virtual void on_data(std::span<float> interleaved, OutputTimes times) noexcept = 0;
  virtual void on_error(OutputError error) noexcept = 0;
};

// A playing output stream. Destroying it stops the callbacks before it returns.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
};

class AudioOutputFactory {
 public:
  virtual ~AudioOutputFactory() = default;
  // Opens and starts a stream on the current default device; null when there is no device or
  // the stream cannot be built or started. The stream keeps the handler alive.
  virtual std::unique_ptr<AudioOutput> start(std::shared_ptr<OutputHandler> handler) = 0;
};

std::unique_ptr<AudioOutputFactory> portaudio_outputs();

}  // namespace veltano::platform
