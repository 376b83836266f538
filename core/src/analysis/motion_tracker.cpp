#include "analysis/motion_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace veltano::analysis {

namespace {

constexpr int kSmallest = 32;
// Beyond this a side is not a camera frame, and width × height could overflow.
constexpr int kLargest = 8192;
constexpr double kGapMs = 220;
constexpr int kStep = 7;
constexpr int kEdge = 4;
constexpr int kMaxRange = 18;
constexpr std::array<int, 4> kOffsets{-3, -1, 1, 3};
constexpr int kMinChange = 140;
constexpr int kMinTexture = 110;
constexpr double kMinResidual = 110;
constexpr double kCostMargin = 5;
constexpr double kMatchShare = 0.62;
constexpr double kWholeShare = 0.36;
constexpr int kWholeLanes = 7;
constexpr int kMinDownBlocks = 2;
constexpr double kDownOverUp = 1.3;
constexpr double kCarryMs = 48;
constexpr double kCarryShare = 0.9;
constexpr int kMinFrames = 2;
constexpr double kMinPixels = 3;
constexpr double kMinHeightShare = 0.025;
constexpr double kDebounceMs = 96;

}  // namespace

void MotionTracker::reset() {
  restart();
  debounce_.reset();
}

void MotionTracker::restart() {
  primed_ = false;
  down_.reset();
}

void MotionTracker::take_grey(std::span<const uint8_t> rgba, std::span<uint8_t> grey) const {
  for (size_t i = 0; i < grey.size(); ++i) {
    const uint8_t* p = rgba.data() + 4 * i;
    grey[i] = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
  }
}

std::optional<StrokeEvent> MotionTracker::frame(std::span<const uint8_t> rgba, int width,
                                                int height, double time) {
  if (width < kSmallest || height < kSmallest || width > kLargest || height > kLargest ||
      !std::isfinite(time)) {
    return std::nullopt;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (rgba.size() < 4 * pixels) return std::nullopt;

  if (width != width_ || height != height_) {
    const auto room = room_.reserve(2 * pixels);
    if (room.size() < 2 * pixels) {
      width_ = height_ = 0;
      restart();
      return std::nullopt;
    }
    previous_ = room.first(pixels);
    spare_ = room.subspan(pixels, pixels);
    width_ = width;
    height_ = height;
    restart();
  } else if (primed_ && (time <= at_ || time - at_ > kGapMs)) {
    restart();
  }

  if (!primed_) {
    take_grey(rgba, previous_);
    primed_ = true;
    at_ = time;
    return std::nullopt;
  }
  const double dt = time - at_;
  take_grey(rgba, spare_);
  measure(previous_, spare_);
  std::swap(previous_, spare_);
  at_ = time;
  return follow(time, dt);
}

void MotionTracker::measure(std::span<const uint8_t> previous, std::span<const uint8_t> current) {
  census_ = {};
  const int w = width_;
  const int h = height_;
  const int range = std::min(static_cast<int>(std::floor(0.12 * h)), kMaxRange);
  const auto at = [w](std::span<const uint8_t> grey, int x, int y) {
    return static_cast<int>(
        grey[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
  };
  for (int y = range + kEdge; y < h - range - kEdge; y += kStep) {
    for (int x = kEdge; x < w - kEdge; x += kStep) {
      ++census_.examined;
      int change = 0;
      int texture = 0;
      int shift = 0;
      for (const int oy : kOffsets) {
        for (const int ox : kOffsets) {
          const int p = at(previous, x + ox, y + oy);
          const int c = at(current, x + ox, y + oy);
          change += std::abs(p - c);
          texture += std::abs(p - at(previous, x + ox, y + oy + 1));
          shift += p - c;
        }
      }
      if (change < kMinChange || texture < kMinTexture) continue;
      // Sums of sixteenths: exact in doubles, so both builds agree to the bit.
      const double level = shift / 16.0;
      double residual = 0;
      for (const int oy : kOffsets) {
        for (const int ox : kOffsets) {
          residual += std::abs(at(previous, x + ox, y + oy) - at(current, x + ox, y + oy) - level);
        }
      }
      if (residual < kMinResidual) continue;

      double best = residual;
      int moved = 0;
      for (int d = 1; d <= range; ++d) {
        for (const int sign : {1, -1}) {
          int cost = 0;
          for (const int oy : kOffsets) {
            for (const int ox : kOffsets) {
              cost +=
                  std::abs(at(previous, x + ox, y + oy) - at(current, x + ox, y + oy + sign * d));
            }
          }
          if (cost + kCostMargin < best) {
            best = cost;
            moved = sign * d;
          }
        }
      }
      if (moved == 0 || best > kMatchShare * residual) continue;
      const int lane = kMotionLanes * x / w;
      if (moved > 0) {
        ++census_.down;
        ++census_.lane_down[static_cast<size_t>(lane)];
        census_.lane_shift[static_cast<size_t>(lane)] += moved;
      } else {
        ++census_.up;
      }
    }
  }
}

std::optional<StrokeEvent> MotionTracker::follow(double time, double dt) {
  const MotionCensus& c = census_;
  const int busiest_lanes = static_cast<int>(
      std::count_if(c.lane_down.begin(), c.lane_down.end(), [](int n) { return n > 1; }));
  if (std::max(c.down, c.up) > kWholeShare * c.examined || busiest_lanes >= kWholeLanes) {
    down_.reset();
    return std::nullopt;
  }

  if (c.down >= kMinDownBlocks && c.down > kDownOverUp * c.up) {
    if (!down_) down_ = Stroke{};
    Stroke& s = *down_;
    int shifted = 0;
    for (const int v : c.lane_shift) shifted += v;
    ++s.frames;
    s.distance += static_cast<double>(shifted) / c.down;
    s.at = time;
    s.dt = dt;
    // The first lane wins a tie within the frame, the earlier frame a tie between frames.
    const auto busiest = std::max_element(c.lane_down.begin(), c.lane_down.end());
    if (*busiest > s.best) {
      s.best = *busiest;
      s.lane = static_cast<int>(busiest - c.lane_down.begin());
    }
    return std::nullopt;
  }

  if (!down_) return std::nullopt;
  const Stroke s = *down_;
  // A frame that follows the stroke's last one sooner than its own interval (a jittered or
  // doubled frame) does not end it, unless something moved up.
  if (time - s.at < std::min(kCarryMs, kCarryShare * s.dt) && c.up == 0) return std::nullopt;
  down_.reset();
  const double shortest = std::max(kMinPixels, kMinHeightShare * height_);
  if (s.frames < kMinFrames || s.distance < shortest) return std::nullopt;
  if (debounce_ && s.at - *debounce_ < kDebounceMs) return std::nullopt;
  debounce_ = s.at;
  return StrokeEvent{.lane = s.lane, .at = s.at, .resolution = s.dt};
}

}  // namespace veltano::analysis
