// The motion view's tracker in the web module, for the interface thread: the page asks for room
// for a frame of a size (`motion_input`), writes its RGBA pixels there and calls `motion_frame`.
// The module has no allocator, so rooms are grown from memory and kept for the largest size seen.
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/motion_tracker.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr size_t kPage = 65536;

class GrownRoom final : public veltano::analysis::GreyRoom {
 public:
  std::span<uint8_t> reserve(size_t bytes) override {
    if (bytes > capacity_) {
      const size_t pages = (bytes + kPage - 1) / kPage;
      const auto old_pages = __builtin_wasm_memory_grow(0, pages);
      if (old_pages == static_cast<decltype(old_pages)>(-1)) return {};
      base_ = reinterpret_cast<uint8_t*>(old_pages * kPage);
      capacity_ = pages * kPage;
    }
    return {base_, bytes};
  }

 private:
  uint8_t* base_ = nullptr;
  size_t capacity_ = 0;
};

// Constant-initialised: a reactor module without a start function runs no constructors.
constinit GrownRoom grey_room;
constinit GrownRoom input_room;
constinit veltano::analysis::MotionTracker tracker(grey_room);
constinit std::span<uint8_t> input;
constinit veltano::analysis::StrokeEvent last;

}  // namespace

// The address for a frame's width × height × 4 bytes, or 0 when the size is refused or memory
// cannot grow. Memory may grow here, so views of it are made after this call.
EXPORT(motion_input) int32_t motion_input(int32_t width, int32_t height) {
  input = {};
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  input = input_room.reserve(4 * static_cast<size_t>(width) * static_cast<size_t>(height));
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(input.data()));
}

// Tracks the frame in the input room: the lane (0..7) of a counted stroke, else -1; the stroke's
// time and resolution are then at motion_at and motion_resolution.
EXPORT(motion_frame) int32_t motion_frame(int32_t width, int32_t height, double time) {
  const auto stroke = tracker.frame(input, width, height, time);
  if (!stroke) return -1;
  last = *stroke;
  return stroke->lane;
}

EXPORT(motion_at) double motion_at() {
  return last.at;
}
EXPORT(motion_resolution) double motion_resolution() {
  return last.resolution;
}
EXPORT(motion_reset) void motion_reset() {
  tracker.reset();
}
