// Downstrokes seen by the camera: small frames turned grey, vertical block motion measured against
// the previous frame, and strokes counted per lane. The same code runs natively and in core.wasm.
// Interface thread; allocates only through its room, and only when the frame size changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltano::analysis {

constexpr int kMotionLanes = 8;

// A counted downstroke.
struct StrokeEvent {
  int lane = 0;           // 0..7, left to right
  double at = 0;          // ms, the time of its last downward frame
  double resolution = 0;  // ms, the frame interval then
};

// Where the tracker keeps its two grey frames. Asked again only when the frame size changes.
// Not pure and never deleted through: the web module links no C++ runtime support.
class GreyRoom {
 public:
  // At least `bytes` bytes, or an empty span when there is no room (the frame is then ignored).
  virtual std::span<uint8_t> reserve(size_t) { return {}; }

 protected:
  ~GreyRoom() = default;
};

// A room on the heap for native builds: grows to the largest size seen, then never allocates
// again. Inline, so the web module (which has no allocator) never links it.
class HeapGreyRoom final : public GreyRoom {
 public:
  std::span<uint8_t> reserve(size_t bytes) override {
    if (bytes_.size() < bytes) bytes_.resize(bytes);
    return {bytes_.data(), bytes};
  }

 private:
  std::vector<uint8_t> bytes_;
};

// One frame's block census, kept for tests and the view.
struct MotionCensus {
  int examined = 0;
  int down = 0;
  int up = 0;
  std::array<int, kMotionLanes> lane_down{};
  std::array<int, kMotionLanes> lane_shift{};
};

class MotionTracker {
 public:
  constexpr explicit MotionTracker(GreyRoom& room) : room_(room) {}

  // One RGBA frame (width × height × 4 bytes) at `time` ms on the performance clock.
  std::optional<StrokeEvent> frame(std::span<const uint8_t> rgba, int width, int height,
                                   double time);
  // Forgets the previous frame, the stroke in progress and the last counted stroke.
  void reset();

  const MotionCensus& census() const { return census_; }

 private:
  struct Stroke {
    int frames = 0;
    double distance = 0;
    double at = 0;
    int lane = 0;
    int best = 0;
    double dt = 0;
  };

  void restart();
  void take_grey(std::span<const uint8_t> rgba, std::span<uint8_t> grey) const;
  void measure(std::span<const uint8_t> previous, std::span<const uint8_t> current);
  std::optional<StrokeEvent> follow(double time, double dt);

  GreyRoom& room_;
  std::span<uint8_t> previous_;
  std::span<uint8_t> spare_;
  int width_ = 0;
  int height_ = 0;
  bool primed_ = false;
  double at_ = 0;
  std::optional<Stroke> down_;
  std::optional<double> debounce_;
  MotionCensus census_;
};

}  // namespace veltano::analysis
