// A stream over the native bank with helpers to render and drain it, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "veltano/engine.h"

namespace veltano::testing {

struct DrainedEvent {
  int kind = 0;
  double time = 0;  // seconds
  int bar = 0;
  int beat = 0;
  double span = 0;  // seconds
  double bpm = 0;

  int64_t frame() const;  // time in frames at 48 kHz
};

struct Drained {
  double seconds = 0;
  bool done = false;
  double dropped = 0;
  std::vector<DrainedEvent> events;
};

class RenderedStream {
 public:
  // A null stream when the engine refuses the packet.
  explicit RenderedStream(const std::vector<double>& packet, uint32_t seconds = 0);

  VeltanoStream* get() const { return stream_.get(); }
  explicit operator bool() const { return stream_ != nullptr; }

  // Renders frames in pieces as a player would and returns them.
  std::vector<float> render(size_t frames, size_t piece = 512);
  Drained drain(size_t max = VELTANO_DRAIN_MAX);

  // Renders and drains until the given number of frames; all events so far.
  std::vector<DrainedEvent> events_over(size_t frames);

 private:
  OwnedStream stream_;
};

}  // namespace veltano::testing
