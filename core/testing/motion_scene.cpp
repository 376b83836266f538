#include "motion_scene.h"

#include <algorithm>

namespace veltano::testing {

namespace {

uint32_t hash(uint32_t seed, int x, int y) {
  uint32_t h = seed * 0x9e3779b9u ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^
               static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Grain on every pixel over coarser patches: a desk, a wall, clothing.
int background(uint32_t seed, int x, int y) {
  const int grain = static_cast<int>(hash(seed, x, y) % 56);
  const int patch = static_cast<int>(hash(seed + 1, x >> 3, y >> 3) % 60);
  return 50 + grain + patch;
}

// Skin with its own grain and creases every few rows, so it matches only where it moved to.
int skin(uint32_t seed, int u, int v) {
  const int grain = static_cast<int>(hash(seed + 7, u, v) % 48);
  const int crease = v % 9 == 4 ? -40 : 0;
  return 150 + grain + crease;
}

uint8_t clamped(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

MotionScene::MotionScene(int width, int height, uint32_t seed)
    : width_(width), height_(height), seed_(seed) {}

std::vector<uint8_t> MotionScene::render(const SceneFrame& frame) const {
  const int w = frame.width > 0 ? frame.width : width_;
  const int h = frame.height > 0 ? frame.height : height_;
  std::vector<uint8_t> rgba(4 * static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Background coordinates under this pixel.
      const int bx = x + frame.pan_x;
      const int by = y - frame.pan_y;
      int r = 0, g = 0, b = 0;
      const Finger* on = nullptr;
      for (const Finger& f : frame.fingers) {
        if (bx >= f.x && bx < f.x + f.width && by >= f.y && by < f.y + f.height) on = &f;
      }
      if (on) {
        const int v = skin(seed_, bx - on->x, by - on->y);
        r = v + 40;
        g = v;
        b = v - 30;
      } else {
        const int v = background(seed_, bx, by);
        r = v - 10;
        g = v;
        b = v + 15;
      }
      uint8_t* p = rgba.data() +
                   4 * (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
      p[0] = clamped(r + frame.light);
      p[1] = clamped(g + frame.light);
      p[2] = clamped(b + frame.light);
      p[3] = 255;
    }
  }
  return rgba;
}

std::vector<SceneFrame> finger_path(Finger start, double time, double interval,
                                    const std::vector<int>& steps) {
  std::vector<SceneFrame> frames{{.time = time, .fingers = {start}}};
  Finger f = start;
  for (const int step : steps) {
    f.y += step;
    time += interval;
    frames.push_back({.time = time, .fingers = {f}});
  }
  return frames;
}

std::vector<analysis::StrokeEvent> strokes_of(const MotionScene& scene,
                                              const std::vector<SceneFrame>& frames,
                                              analysis::MotionTracker& tracker) {
  std::vector<analysis::StrokeEvent> strokes;
  for (const SceneFrame& frame : frames) {
    const auto rgba = scene.render(frame);
    const int w = frame.width > 0 ? frame.width : scene.width();
    const int h = frame.height > 0 ? frame.height : scene.height();
    if (auto stroke = tracker.frame(rgba, w, h, frame.time)) strokes.push_back(*stroke);
  }
  return strokes;
}

}  // namespace veltano::testing
